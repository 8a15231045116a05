#include "rankgen/pages/player_pages.h"

#include <filesystem>
#include <system_error>

#include "platform/atomic_writer.h"
#include "rankgen/core/page_file.h"
#include "rankgen/pages/page_cells.h"

namespace rankgen {
namespace {

bool template_exists(const platform::WorkDir& dir, std::string_view name) {
  std::error_code ec;
  // A template that cannot even be looked at counts as there, so that opening it names the
  // reason instead of the page being left out in silence.
  return std::filesystem::exists(dir.path(name), ec) || ec;
}

// The name without its markup, for places where tags do not work, such as a title.
void write_plain_name(platform::AtomicWriter& out, std::string_view name) {
  bool in_tag = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!in_tag && name[i] == '<') {
      out.write(name.substr(start, i - start));
      in_tag = true;
    } else if (in_tag && name[i] == '>') {
      in_tag = false;
      start = i + 1;
    }
  }
  if (!in_tag) out.write(name.substr(start));
}

// A shared place is written with "=" in front ("=3").
void write_place(platform::AtomicWriter& out, std::int32_t place, bool tied) {
  if (tied) out.put('=');
  out.write_int(place);
}

// An invalidated player's stages say so instead of giving a time: that is why there is none.
void write_stage_time(platform::AtomicWriter& out, std::int32_t time, bool invalidated) {
  if (invalidated) {
    out.write("invalidated");
  } else if (time == roster::kNoTime) {
    out.write("N/A");
  } else {
    write_time_text(out, time);
  }
}

std::string_view record_mark(const Standings& standings, const StageResult& result, int s, int d) {
  const BestTime& best = standings.best_time(s, d);
  if (!best.is_record() || result.time != best.time) return "";
  return best.untied() ? "untied record" : "shared record";
}

std::int32_t sum(const std::array<std::int32_t, kDifficulties>& counts) {
  return counts[0] + counts[1] + counts[2];
}

void write_difficulty_rows(PageFile& page, const PlayerStandings& p) {
  for (int d = 0; d < kDifficulties; ++d) {
    const auto du = static_cast<std::size_t>(d);
    page.at_point().write_int(d + 1);
    page.at_point().write(roster::difficulty_names[du]);
    page.at_point().write_int(p.difficulty_points[du].value);
    write_place(page.at_point(), p.difficulty_points[du].place, p.difficulty_points[du].tied);
    write_time_text(page.at_point(), p.difficulty_time[du].value);
    write_place(page.at_point(), p.difficulty_time[du].place, p.difficulty_time[du].tied);
    page.at_point().write_int(p.timed_records.record_count[du]);
    page.at_point().write_int(p.timed_records.untied_count[du]);
  }
  page.expander().end_repetition();
}

void write_stage_rows(PageFile& page, const Standings& standings, const PlayerStandings& p,
                      bool invalidated) {
  for (int s = 0; s < kStages; ++s) {
    const auto su = static_cast<std::size_t>(s);
    page.at_point().write_int(s + 1);
    page.at_point().write(roster::stage_names[su]);
    for (int d = 0; d < kDifficulties; ++d) {
      const StageResult& r = p.stage[su][static_cast<std::size_t>(d)];
      write_stage_time(page.at_point(), r.time, invalidated);
      write_place(page.at_point(), r.place, r.tied);
      page.at_point().write_int(r.points);
      page.at_point().write(record_mark(standings, r, s, d));
    }
  }
  page.expander().end_repetition();
}

bool write_player_page(const Standings& standings, int i, TemplateExpander& expander,
                       const PageContext& context, std::string* err) {
  const roster::PlayerRecord& who = standings.record(i);
  const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
  PageFile page(PageOutput{expander, context.dir, context.pages}, platform::kPlayerTemplate,
                platform::player_site_page_name(who.page_id));
  if (!page.open(err)) return false;
  write_plain_name(page.at_point(), who.display_name);
  page.at_point().write(who.invalidated ? "invalidated" : "valid");
  page.at_point().write(who.color);
  page.at_point().write(who.display_name);
  page.at_point().write(who.aux_text);
  write_times_link(page.at_point(), who);
  write_email_link(page.at_point(), who);
  page.at_point().write(who.invalidated ? kInvalidatedStatement : "");
  page.at_point().write_int(p.overall_points.value);
  write_place(page.at_point(), p.overall_points.place, p.overall_points.tied);
  write_time_text(page.at_point(), p.overall_time.value);
  write_place(page.at_point(), p.overall_time.place, p.overall_time.tied);
  page.at_point().write_int(sum(p.timed_records.record_count));
  page.at_point().write_int(sum(p.timed_records.untied_count));
  write_difficulty_rows(page, p);
  write_stage_rows(page, standings, p, who.invalidated != 0);
  write_date_stamp(page.at_point(), context.clock);
  return page.finish(err);
}

}  // namespace

bool write_player_pages(const Standings& standings, const PageContext& context, std::string* err) {
  if (!template_exists(context.dir, platform::kPlayerTemplate) || standings.player_count == 0) {
    return true;
  }
  const std::string folder = platform::join_path(platform::kHtmlDir, platform::kPlayerSiteDir);
  std::string why;
  if (!context.pages.ensure_directory(context.dir.path(folder), &why)) {
    *err = "Cannot create directory " + folder + ": " + why;
    return false;
  }
  // The rows of a player page are its own lists (three difficulties, twenty stages), not the
  // players: its expander plays a section as often as the longest of them needs, and each list
  // ends its section after its last row.
  TemplateExpander expander(kStages);
  for (int i = 0; i < standings.player_count; ++i) {
    if (!write_player_page(standings, i, expander, context, err)) return false;
  }
  return true;
}

bool write_players_index(const Standings& standings, const PageContext& context, std::string* err) {
  if (!template_exists(context.dir, platform::kPlayersTemplate)) return true;
  PageFile page(context, platform::kPlayersTemplate, platform::players_page_name());
  if (!page.open(err)) return false;
  for (int i = 0; i < standings.player_count; ++i) {
    const roster::PlayerRecord& who = standings.record(i);
    const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
    page.at_point().write(who.page_id);
    page.at_point().write(who.color);
    page.at_point().write(who.display_name);
    page.at_point().write_int(p.overall_points.value);
    write_place(page.at_point(), p.overall_points.place, p.overall_points.tied);
    write_time_text(page.at_point(), p.overall_time.value);
    write_place(page.at_point(), p.overall_time.place, p.overall_time.tied);
    page.at_point().write_int(sum(p.timed_records.record_count));
  }
  write_date_stamp(page.at_point(), context.clock);
  return page.finish(err);
}

}  // namespace rankgen
