#include "rankgen/pages/ranking_pages.h"

#include <array>

#include "rankgen/pages/difficulty_pages.h"
#include "rankgen/pages/elite_page.h"
#include "rankgen/pages/leaders_page.h"
#include "rankgen/pages/player_pages.h"
#include "rankgen/pages/records_page.h"
#include "rankgen/pages/roster_page.h"
#include "rankgen/pages/second_elite_page.h"
#include "rankgen/pages/stage_pages.h"

namespace rankgen {
namespace {

// The optional pages (the players', the records' story) come last, so that the ranking pages are
// written as before whether or not a player template is there.
constexpr std::array<PageWriter, 9> kSitePages = {
    write_roster_page,  write_stage_pages,       write_difficulty_pages,
    write_elite_page,   write_second_elite_page, write_leaders_page,
    write_player_pages, write_players_index,     write_records_page,
};

int one_page(const Standings&, const platform::WorkDir&) { return 1; }
int stage_page_count(const Standings&, const platform::WorkDir&) { return roster::kStageCount; }
int difficulty_page_count(const Standings&, const platform::WorkDir&) {
  return kDifficultyPageCount;
}

// A writer of one page (or of none, without its template) is a part of one page.
template <PageWriter kWriter>
bool whole_writer(const Standings& standings, const PageContext& context, int, std::string* err) {
  return kWriter(standings, context, err);
}

constexpr std::array<SitePart, kSitePages.size()> kSiteParts = {{
    {one_page, nullptr, nullptr, whole_writer<write_roster_page>, false},
    {stage_page_count, nullptr, nullptr, write_stage_page, false},
    {difficulty_page_count, nullptr, nullptr, write_difficulty_page, false},
    {one_page, nullptr, nullptr, whole_writer<write_elite_page>, false},
    {one_page, nullptr, nullptr, whole_writer<write_second_elite_page>, false},
    {one_page, nullptr, nullptr, whole_writer<write_leaders_page>, false},
    {player_page_count, make_player_site_dir, player_site_dir_exists, write_player_page, true},
    {one_page, nullptr, nullptr, whole_writer<write_players_index>, false},
    {one_page, nullptr, nullptr, whole_writer<write_records_page>, true},
}};

}  // namespace

std::span<const PageWriter> site_pages() { return kSitePages; }

std::span<const SitePart> site_parts() { return kSiteParts; }

bool write_site_pages(const Standings& standings, const PageContext& context, std::string* err) {
  for (PageWriter write : kSitePages) {
    if (!write(standings, context, err)) return false;
  }
  return true;
}

}  // namespace rankgen
