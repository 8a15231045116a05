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

}  // namespace

std::span<const PageWriter> site_pages() { return kSitePages; }

bool write_site_pages(const Standings& standings, const PageContext& context, std::string* err) {
  for (PageWriter write : kSitePages) {
    if (!write(standings, context, err)) return false;
  }
  return true;
}

}  // namespace rankgen
