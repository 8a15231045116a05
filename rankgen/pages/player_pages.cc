#include "rankgen/pages/player_pages.h"

#include <filesystem>
#include <system_error>

#include "platform/atomic_writer.h"
#include "rankgen/core/page_file.h"

namespace rankgen {
namespace {

bool template_exists(const platform::WorkDir& dir, std::string_view name) {
  std::error_code ec;
  return std::filesystem::exists(dir.path(name), ec);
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

void write_place(platform::AtomicWriter& out, const Place& place) {
  if (place.tied) out.put('=');
  out.write_int(place.rank);
}

void write_stage_time(platform::AtomicWriter& out, std::int32_t time) {
  if (time == roster::kNoTime) {
    out.write("N/A");
  } else {
    write_time_text(out, time);
  }
}

std::string_view record_mark_text(RecordMark mark) {
  switch (mark) {
    case RecordMark::kUntied:
      return "untied record";
    case RecordMark::kShared:
      return "shared record";
    case RecordMark::kNone:
      break;
  }
  return "";
}

// The links of the roster page: the times page and the e-mail address, or the roster's marks
// for none.
void write_times_link(platform::AtomicWriter& out, const roster::PlayerRecord& p) {
  if (!roster::has_page_url(p)) {
    out.write(roster::kNoPageUrl);
    return;
  }
  out.write("<a href=\"");
  out.write(p.page_url);
  out.write("\">(times)</a>");
}

void write_email_link(platform::AtomicWriter& out, const roster::PlayerRecord& p) {
  if (!roster::has_email(p)) {
    out.write(roster::kNoEmail);
    return;
  }
  out.write("<a href=\"mailto:");
  out.write(p.email);
  out.write("\">E-mail</a>");
}

void write_difficulty_rows(PageFile& page, const PlayerResult& r) {
  for (int d = 0; d < roster::kDifficultyCount; ++d) {
    const DifficultyResult& dr = r.difficulty[static_cast<std::size_t>(d)];
    page.at_point().write_int(d + 1);
    page.at_point().write(roster::difficulty_names[static_cast<std::size_t>(d)]);
    page.at_point().write_int(dr.points.value);
    write_place(page.at_point(), dr.points.place);
    write_time_text(page.at_point(), dr.time.value);
    write_place(page.at_point(), dr.time.place);
    page.at_point().write_int(dr.records);
    page.at_point().write_int(dr.untied_records);
  }
  page.expander().end_repetition();
}

void write_stage_rows(PageFile& page, const PlayerResult& r) {
  for (int s = 0; s < roster::kStageCount; ++s) {
    page.at_point().write_int(s + 1);
    page.at_point().write(roster::stage_names[static_cast<std::size_t>(s)]);
    for (const DifficultyResult& dr : r.difficulty) {
      const StageResult& sr = dr.stages[static_cast<std::size_t>(s)];
      write_stage_time(page.at_point(), sr.time);
      write_place(page.at_point(), sr.place);
      page.at_point().write_int(sr.points);
      page.at_point().write(record_mark_text(sr.record));
    }
  }
  page.expander().end_repetition();
}

bool write_player_page(const roster::PlayerRecord& p, const PlayerResult& r,
                       TemplateExpander& expander, const platform::WorkDir& dir,
                       const LocalClock& clock, std::string* err) {
  PageFile page(expander, dir, platform::kPlayerTemplate,
                platform::player_site_page_name(p.page_id));
  if (!page.open(err)) return false;
  write_plain_name(page.at_point(), p.display_name);
  page.at_point().write(p.invalidated ? "invalidated" : "valid");
  page.at_point().write(p.color);
  page.at_point().write(p.display_name);
  page.at_point().write(p.aux_text);
  write_times_link(page.at_point(), p);
  write_email_link(page.at_point(), p);
  page.at_point().write(p.invalidated ? kInvalidatedStatement : "");
  page.at_point().write_int(r.points.value);
  write_place(page.at_point(), r.points.place);
  write_time_text(page.at_point(), r.time.value);
  write_place(page.at_point(), r.time.place);
  page.at_point().write_int(r.records);
  page.at_point().write_int(r.untied_records);
  write_difficulty_rows(page, r);
  write_stage_rows(page, r);
  write_date_stamp(page.at_point(), clock);
  return page.finish(err);
}

bool write_players_index(const roster::PlayerTable& players, const PlayerResults& results,
                         TemplateExpander& expander, const platform::WorkDir& dir,
                         const LocalClock& clock, std::string* err) {
  PageFile page(expander, dir, platform::kPlayersTemplate, platform::players_page_name());
  if (!page.open(err)) return false;
  for (int i = 0; i < players.player_count(); ++i) {
    const roster::PlayerRecord& p = players[i];
    const PlayerResult& r = results.players[static_cast<std::size_t>(i)];
    page.at_point().write(p.page_id);
    page.at_point().write(p.color);
    page.at_point().write(p.display_name);
    page.at_point().write_int(r.points.value);
    write_place(page.at_point(), r.points.place);
    write_time_text(page.at_point(), r.time.value);
    write_place(page.at_point(), r.time.place);
    page.at_point().write_int(r.records);
  }
  write_date_stamp(page.at_point(), clock);
  return page.finish(err);
}

}  // namespace

bool write_player_pages(const roster::PlayerTable& players, const PlayerResults& results,
                        TemplateExpander& expander, const platform::WorkDir& dir,
                        const LocalClock& clock, std::string* err) {
  if (template_exists(dir, platform::kPlayerTemplate) && players.player_count() > 0) {
    std::string why;
    const std::string folder = platform::join_path(platform::kHtmlDir, platform::kPlayerSiteDir);
    if (!platform::ensure_directory(dir.path(folder), &why)) {
      *err = "Cannot create directory " + folder + ": " + why;
      return false;
    }
    // The rows of a player page are the page's own lists (three difficulties, twenty stages),
    // not the players: its expander plays a section as often as the longest list needs.
    TemplateExpander own(roster::kStageCount);
    for (int i = 0; i < players.player_count(); ++i) {
      if (!write_player_page(players[i], results.players[static_cast<std::size_t>(i)], own, dir,
                             clock, err)) {
        return false;
      }
    }
  }
  if (template_exists(dir, platform::kPlayersTemplate)) {
    return write_players_index(players, results, expander, dir, clock, err);
  }
  return true;
}

}  // namespace rankgen
