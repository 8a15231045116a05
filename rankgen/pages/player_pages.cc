#include "rankgen/pages/player_pages.h"

#include <filesystem>
#include <system_error>

#include "platform/ascii_text.h"
#include "platform/atomic_writer.h"
#include "platform/requires.h"
#include "platform/utf8.h"
#include "rankgen/core/page_file.h"
#include "rankgen/pages/charts.h"
#include "rankgen/pages/page_cells.h"

namespace rankgen {
namespace {

// A player's roster texts as these pages carry them. The pages are UTF-8, as their templates say,
// while a roster's bytes are in whatever encoding the operator's editor used: names, labels and
// colours go by the one rule for roster bytes that the feed and the data follow, and addresses
// keep their bytes, percent-encoded, so that the link leads where the fetch script went.
struct ShownTexts {
  roster::PlayerRecord texts;  // only the roster's texts are set
  std::string link_id;         // the page id for a link to the player's page

  explicit ShownTexts(const roster::PlayerRecord& who) {
    platform::append_roster_text(texts.display_name, who.display_name);
    platform::append_roster_text(texts.aux_text, who.aux_text);
    platform::append_roster_text(texts.color, who.color);
    texts.page_url = link_text(who.page_url);
    texts.email = link_text(who.email);
    platform::append_link_text(link_id, who.page_id);
  }

 private:
  static std::string link_text(std::string_view bytes) {
    std::string out;
    platform::append_link_text(out, bytes);
    return out;
  }
};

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

RecordMark chart_mark(const Standings& standings, const StageResult& result, int s, int d) {
  const std::string_view mark = record_mark(standings, result, s, d);
  if (mark.empty()) return RecordMark::kNone;
  return mark == "untied record" ? RecordMark::kUntied : RecordMark::kShared;
}

std::string_view step_words(PlayerStepKind kind) {
  switch (kind) {
    case PlayerStepKind::kNewTime:
      return "new time";
    case PlayerStepKind::kBetter:
      return "better";
    case PlayerStepKind::kRecord:
      return "new record";
    case PlayerStepKind::kSharedRecord:
      break;
  }
  return "shares the record";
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

// The player's points drawn: the stages table of the page holds the same values as text.
void write_points_chart(platform::AtomicWriter& out, const Standings& standings, int i,
                        std::string_view plain_name, std::string* svg) {
  PointsChart chart;
  const std::string title = std::string(plain_name) + ": points on every stage";
  chart.text = {"points", title,
                "Three rows of twenty bars, Agent, Secret Agent and 00 Agent, from Dam on the left "
                "to Egypt on the right; a bar's height is the points out of 100, a dot above it a "
                "record. The table Stages lists the same values."};
  const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
  for (int s = 0; s < kStages; ++s) {
    for (int d = 0; d < kDifficulties; ++d) {
      const auto su = static_cast<std::size_t>(s);
      const auto du = static_cast<std::size_t>(d);
      chart.points[su][du] = p.stage[su][du].points;
      chart.marks[su][du] = chart_mark(standings, p.stage[su][du], s, d);
    }
  }
  svg->clear();
  append_points_chart(chart, svg);
  out.write(*svg);
}

void write_timeline(platform::AtomicWriter& out, std::span<const PlayerStep> steps,
                    std::string_view plain_name, std::string* svg) {
  if (steps.empty()) {
    out.write(
        "<p class=\"no-story\">The history holds no new or better time of this player "
        "yet.</p>");
    return;
  }
  const std::string title = std::string(plain_name) + ": new and better times";
  const std::string desc = std::to_string(steps.size()) +
                           (steps.size() == 1 ? " time brought in" : " times brought in") +
                           " from " + steps.front().date + " to " + steps.back().date +
                           ", a row per difficulty. The table beside it lists every one.";
  svg->clear();
  append_step_timeline(StepTimeline{{"timeline", title, desc}, steps}, svg);
  out.write(*svg);
}

void write_timeline_table(platform::AtomicWriter& out, std::span<const PlayerStep> steps,
                          std::string* text) {
  if (steps.empty()) return;
  text->assign(
      "<div class=\"scroll\" role=\"region\" tabindex=\"0\" aria-label=\"New and better "
      "times\"><table class=\"story\"><caption>New and better times</caption><thead><tr>"
      "<th scope=\"col\">Date</th><th scope=\"col\">Stage</th><th scope=\"col\">Difficulty"
      "</th><th scope=\"col\">Change</th><th scope=\"col\">From</th><th scope=\"col\">To</th>"
      "</tr></thead><tbody>");
  for (const PlayerStep& step : steps) {
    *text += "<tr><td>" + step.date + "</td><td>";
    *text += roster::stage_names[static_cast<std::size_t>(step.stage)];
    *text += "</td><td>";
    *text += roster::difficulty_names[static_cast<std::size_t>(step.difficulty)];
    *text += "</td><td>";
    *text += step_words(step.kind);
    *text += "</td><td class=\"num\">";
    append_time(step.old_time, text);
    *text += "</td><td class=\"num\">";
    append_time(step.new_time, text);
    *text += "</td></tr>";
  }
  *text += "</tbody></table></div>";
  out.write(*text);
}

// The pictures stand at points after the date, which a template may leave out: a template
// made before them keeps working, and a page without them is complete.
void write_pictures(PageFile& page, const Standings& standings, const PageContext& context, int i,
                    std::string_view name, std::string* text) {
  std::string plain_name;
  append_plain_text(name, &plain_name);
  std::span<const PlayerStep> steps;
  if (context.story != nullptr && static_cast<std::size_t>(i) < context.story->players.size()) {
    steps = context.story->players[static_cast<std::size_t>(i)];
  }
  if (platform::AtomicWriter* out = page.at_optional_point()) {
    write_points_chart(*out, standings, i, plain_name, text);
  }
  if (platform::AtomicWriter* out = page.at_optional_point()) {
    write_timeline(*out, steps, plain_name, text);
  }
  if (platform::AtomicWriter* out = page.at_optional_point()) {
    write_timeline_table(*out, steps, text);
  }
}

bool write_player_page(const Standings& standings, int i, TemplateExpander& expander,
                       const PageContext& context, std::string* text, std::string* err) {
  RANKGEN_REQUIRES(i >= 0 && i < standings.player_count);
  const roster::PlayerRecord& who = standings.record(i);
  const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
  PageFile page(PageOutput{expander, context.dir, context.pages}, platform::kPlayerTemplate,
                platform::player_site_page_name(who.page_id));
  if (!page.open(err)) return false;
  const ShownTexts texts(who);
  const roster::PlayerRecord& shown = texts.texts;
  write_plain_name(page.at_point(), shown.display_name);
  page.at_point().write(who.invalidated ? "invalidated" : "valid");
  page.at_point().write(shown.color);
  page.at_point().write(shown.display_name);
  page.at_point().write(shown.aux_text);
  write_times_link(page.at_point(), shown);
  write_email_link(page.at_point(), shown);
  page.at_point().write(who.invalidated ? kInvalidatedStatement : "");
  page.at_point().write_int(p.overall_points.value);
  write_place(page.at_point(), p.overall_points.place, p.overall_points.tied);
  write_time_text(page.at_point(), p.overall_time.value);
  write_place(page.at_point(), p.overall_time.place, p.overall_time.tied);
  page.at_point().write_int(sum(p.timed_records.record_count));
  page.at_point().write_int(sum(p.timed_records.untied_count));
  write_difficulty_rows(page, p);
  write_stage_rows(page, standings, p, who.invalidated != 0);
  // The date's point stays, and gets nothing: a page that says only what the standings say is
  // the same from run to run until its player's figures change, and is then left in place (its
  // file's time tells when it changed).
  page.at_point();
  write_pictures(page, standings, context, i, shown.display_name, text);
  return page.finish(err);
}

std::string player_site_dir() {
  return platform::join_path(platform::kHtmlDir, platform::kPlayerSiteDir);
}

}  // namespace

int player_page_count(const Standings& standings, const platform::WorkDir& dir) {
  return template_exists(dir, platform::kPlayerTemplate) ? standings.player_count : 0;
}

bool player_site_dir_exists(const platform::WorkDir& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir.path(player_site_dir()), ec);
}

bool make_player_site_dir(const PageContext& context, std::string* err) {
  const std::string folder = player_site_dir();
  std::string why;
  if (context.pages.ensure_directory(context.dir.path(folder), &why)) return true;
  *err = "Cannot create directory " + folder + ": " + why;
  return false;
}

bool write_player_pages(const Standings& standings, const PageContext& context, std::string* err) {
  const int count = player_page_count(standings, context.dir);
  if (count == 0) return true;
  if (!make_player_site_dir(context, err)) return false;
  for (int i = 0; i < count; ++i) {
    if (!write_player_page(standings, context, i, err)) return false;
  }
  return true;
}

bool write_player_page(const Standings& standings, const PageContext& context, int i,
                       std::string* err) {
  // The rows of a player page are its own lists (three difficulties, twenty stages), not the
  // players: its expander plays a section as often as the longest of them needs, and each list
  // ends its section after its last row.
  TemplateExpander expander(kStages);
  std::string text;  // the page's pictures
  return write_player_page(standings, i, expander, context, &text, err);
}

bool write_players_index(const Standings& standings, const PageContext& context, std::string* err) {
  if (!template_exists(context.dir, platform::kPlayersTemplate)) return true;
  PageFile page(context, platform::kPlayersTemplate, platform::players_page_name());
  if (!page.open(err)) return false;
  for (int i = 0; i < standings.player_count; ++i) {
    const ShownTexts shown(standings.record(i));
    const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
    page.at_point().write(shown.link_id);
    page.at_point().write(shown.texts.color);
    page.at_point().write(shown.texts.display_name);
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
