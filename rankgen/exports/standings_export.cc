#include "rankgen/exports/standings_export.h"

#include <array>
#include <functional>
#include <vector>

#include "platform/messages.h"
#include "platform/requires.h"
#include "platform/utf8.h"
#include "rankgen/exports/csv_text.h"
#include "rankgen/exports/json_text.h"

namespace rankgen {
namespace {

// Appends one JSON array of `list`, each item by `item(out, value)`.
template <typename List, typename Item>
void append_array(std::string& out, const List& list, Item item) {
  out += '[';
  bool first = true;
  for (const auto& value : list) {
    if (!first) out += ',';
    first = false;
    item(out, value);
  }
  out += ']';
}

void append_bool(std::string& out, bool value) { out += value ? "true" : "false"; }

// Seconds, or null for no time.
void append_time(std::string& out, std::int32_t seconds) {
  if (seconds == roster::kNoTime) {
    out += "null";
  } else {
    append_json_int(out, seconds);
  }
}

// "WHAT_total":N,"WHAT_place":P,"WHAT_tied":B, after a comma unless `first`.
void append_placing(std::string& out, std::string_view what, const Placing& placing,
                    bool first = false) {
  const auto member = [&](std::string_view suffix) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out.append(what);
    out.append(suffix);
    out += "\":";
  };
  member("_total");
  append_json_int(out, placing.value);
  member("_place");
  append_json_int(out, placing.place);
  member("_tied");
  append_bool(out, placing.tied);
}

bool holds(const Standings& standings, const StageResult& r, int s, int d) {
  const BestTime& best = standings.best_time(s, d);
  return best.is_record() && r.time == best.time;
}

void append_difficulty(std::string& out, const PlayerStandings& p, int d) {
  const auto du = static_cast<std::size_t>(d);
  const auto stage_values = [&](auto value) {
    std::array<std::int32_t, kStages> values{};
    for (std::size_t s = 0; s < values.size(); ++s) values[s] = value(p.stage[s][du]);
    return values;
  };
  out += "{\"times\":";
  append_array(out, stage_values([](const StageResult& r) { return r.time; }), append_time);
  out += ",\"places\":";
  append_array(out, stage_values([](const StageResult& r) { return r.place; }), append_json_int);
  out += ",\"tied\":";
  append_array(out, stage_values([](const StageResult& r) { return r.tied ? 1 : 0; }),
               [](std::string& o, std::int32_t tied) { append_bool(o, tied != 0); });
  out += ",\"points\":";
  append_array(out, stage_values([](const StageResult& r) { return r.points; }), append_json_int);
  append_placing(out, "points", p.difficulty_points[du]);
  append_placing(out, "time", p.difficulty_time[du]);
  out += ",\"records\":";
  append_json_int(out, p.timed_records.record_count[du]);
  out += ",\"untied_records\":";
  append_json_int(out, p.timed_records.untied_count[du]);
  out += '}';
}

void append_records_held(std::string& out, const Standings& standings, const PlayerStandings& p) {
  out += "\"records\":[";
  bool first = true;
  for (int s = 0; s < kStages; ++s) {
    for (int d = 0; d < kDifficulties; ++d) {
      if (!holds(standings, p.stage[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)], s,
                 d)) {
        continue;
      }
      if (!first) out += ',';
      first = false;
      out += "{\"stage\":";
      append_json_int(out, s);
      out += ",\"difficulty\":";
      append_json_int(out, d);
      out += ",\"shared\":";
      append_bool(out, !standings.best_time(s, d).untied());
      out += '}';
    }
  }
  out += ']';
}

void append_player(std::string& out, const Standings& standings, int i) {
  const roster::PlayerRecord& who = standings.record(i);
  const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
  // The roster's texts in the order of the object; nullptr is written as null.
  const std::pair<std::string_view, const std::string*> texts[] = {
      {"page_id", &who.page_id},
      {"name", &who.display_name},
      {"aux", &who.aux_text},
      {"color", &who.color},
      {"page_url", roster::has_page_url(who) ? &who.page_url : nullptr},
      {"email", roster::has_email(who) ? &who.email : nullptr},
  };
  std::vector<std::string_view> latin1;
  out += '{';
  for (const auto& [name, text] : texts) {
    out += '"';
    out.append(name);
    out += "\":";
    if (text == nullptr) {
      out += "null";
    } else if (append_json_string(out, *text) == JsonTextForm::kLatin1) {
      latin1.push_back(name);
    }
    out += ',';
  }
  out += "\"latin1\":";
  append_array(out, latin1,
               [](std::string& o, std::string_view name) { append_json_string(o, name); });
  out += ",\"moderator\":";
  append_bool(out, who.is_moderator != 0);
  out += ",\"invalidated\":";
  append_bool(out, who.invalidated != 0);
  out += ",\"difficulties\":[";
  for (int d = 0; d < kDifficulties; ++d) {
    if (d > 0) out += ',';
    append_difficulty(out, p, d);
  }
  out += "],\"overall\":{";
  append_placing(out, "points", p.overall_points, true);
  append_placing(out, "time", p.overall_time);
  out += "},";
  append_records_held(out, standings, p);
  out += '}';
}

void append_stage_record(std::string& out, const Standings& standings, int s, int d) {
  out += "{\"stage\":";
  append_json_int(out, s);
  out += ",\"difficulty\":";
  append_json_int(out, d);
  out += ",\"time\":";
  append_time(out, standings.best_time(s, d).is_record() ? standings.best_time(s, d).time
                                                         : roster::kNoTime);
  out += ",\"holders\":";
  append_array(out, standings.record_holders(s, d), append_json_int);
  out += '}';
}

// The local time with its offset from UTC, as the history and the feed write their dates: a
// reader elsewhere, or after a change to summer time, knows the moment.
void append_date(std::string& out, const LocalClock& clock) {
  append_json_string(out, rfc3339_time(clock()));
}

void append_csv_header(std::string& out) {
  out += "page_id,name,stage,stage_name";
  for (std::string_view d : {"agent", "secret_agent", "00_agent"}) {
    for (std::string_view column : {"_seconds", "_place", "_points"}) {
      out += ',';
      out.append(d);
      out.append(column);
    }
  }
  out += kCsvRecordEnd;
}

void append_csv_rows(std::string& out, const Standings& standings, int i) {
  std::string page_id, name;
  platform::append_roster_text(page_id, standings.record(i).page_id);
  platform::append_roster_text(name, standings.record(i).display_name);
  // Every row of the player begins with the same two fields: they are quoted once.
  std::string player_fields;
  append_csv_field(player_fields, page_id);
  player_fields += ',';
  append_csv_field(player_fields, name);
  player_fields += ',';
  const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
  for (int s = 0; s < kStages; ++s) {
    out += player_fields;
    append_json_int(out, s + 1);
    out += ',';
    append_csv_field(out, roster::stage_names[static_cast<std::size_t>(s)]);
    for (const StageResult& r : p.stage[static_cast<std::size_t>(s)]) {
      out += ',';
      if (r.time != roster::kNoTime) append_json_int(out, r.time);
      out += ',';
      append_json_int(out, r.place);
      out += ',';
      append_json_int(out, r.points);
    }
    out += kCsvRecordEnd;
  }
}

// Hands the text built so far to `out` once it is large, so that a file of any size is written
// in large pieces from one buffer.
void pass_on(platform::AtomicWriter& out, std::string& text, bool always = false) {
  if (always || text.size() >= platform::AtomicWriter::kBufferSize) {
    out.write(text);
    text.clear();
  }
}

bool write_file(const platform::WorkDir& dir, platform::AtomicBatch& files, const std::string& name,
                platform::LineEnd line_end,
                const std::function<void(platform::AtomicWriter&)>& write, std::string* err) {
  platform::AtomicWriter out;
  std::string why;
  if (!files.open(out, dir.path(name), line_end, 0666, &why)) {
    *err = platform::cannot("create", "file " + name, why);
    return false;
  }
  write(out);
  if (!files.add(out, "file " + name, &why)) {
    *err = platform::cannot("write", "file " + name, why);
    return false;
  }
  return true;
}

}  // namespace

void write_standings_json(platform::AtomicWriter& out, const Standings& standings,
                          const LocalClock& clock) {
  std::string text = "{\"format\":\"rankgen standings\",\"version\":1,\"date\":";
  append_date(text, clock);
  text += ",\"no_time_seconds\":";
  append_json_int(text, roster::kNoTime);
  text += ",\n\"stages\":";
  append_array(text, roster::stage_names, append_json_string);
  text += ",\n\"difficulties\":";
  append_array(text, roster::difficulty_names, append_json_string);
  text += ",\n\"players\":[";
  for (int i = 0; i < standings.player_count; ++i) {
    text += i == 0 ? "\n" : ",\n";
    append_player(text, standings, i);
    pass_on(out, text);
  }
  text += "],\n\"records\":[";
  if (standings.player_count > 0) {
    for (int s = 0; s < kStages; ++s) {
      for (int d = 0; d < kDifficulties; ++d) {
        text += s + d == 0 ? "\n" : ",\n";
        append_stage_record(text, standings, s, d);
      }
    }
  }
  text += "]}\n";
  pass_on(out, text, true);
}

void write_times_csv(platform::AtomicWriter& out, const Standings& standings) {
  std::string text;
  append_csv_header(text);
  for (int i = 0; i < standings.player_count; ++i) {
    append_csv_rows(text, standings, i);
    pass_on(out, text);
  }
  pass_on(out, text, true);
}

bool write_standings_exports(const Standings& standings, const platform::WorkDir& dir,
                             platform::AtomicBatch& files, const LocalClock& clock,
                             std::string* err) {
  for (int k = 0; k < kExportFiles; ++k) {
    if (!write_standings_export(k, standings, dir, files, clock, err)) return false;
  }
  return true;
}

bool write_standings_export(int k, const Standings& standings, const platform::WorkDir& dir,
                            platform::AtomicBatch& files, const LocalClock& clock,
                            std::string* err) {
  RANKGEN_REQUIRES(k >= 0 && k < kExportFiles);
  if (k == 0) {
    return write_file(
        dir, files, platform::standings_json_name(), platform::LineEnd::kPlatform,
        [&](platform::AtomicWriter& out) { write_standings_json(out, standings, clock); }, err);
  }
  return write_file(
      dir, files, platform::times_csv_name(), platform::LineEnd::kCrLf,
      [&](platform::AtomicWriter& out) { write_times_csv(out, standings); }, err);
}

}  // namespace rankgen
