#include "rankgen/exports/standings_export.h"

#include <cstdio>

#include "platform/atomic_writer.h"
#include "rankgen/exports/csv_text.h"
#include "rankgen/exports/json_text.h"

namespace rankgen {
namespace {

// One JSON document being built: keeps track of the commas between members and items.
class Json {
 public:
  explicit Json(std::string& out) : out_(out) {}

  void key(std::string_view name) {
    out_ += '"';
    out_.append(name);
    out_ += "\":";
  }
  void comma(bool first) {
    if (!first) out_ += ',';
  }
  void boolean(bool value) { out_ += value ? "true" : "false"; }
  void integer(std::int64_t value) { append_json_int(out_, value); }
  void time(std::int32_t seconds) {
    if (seconds == roster::kNoTime) {
      out_ += "null";
    } else {
      integer(seconds);
    }
  }
  JsonTextForm text(std::string_view bytes) { return append_json_string(out_, bytes); }
  template <typename List, typename Item>
  void array(const List& list, Item item) {
    out_ += '[';
    bool first = true;
    for (const auto& value : list) {
      comma(first);
      first = false;
      item(value);
    }
    out_ += ']';
  }
  std::string& out() { return out_; }

 private:
  std::string& out_;
};

void place_members(Json& j, std::string_view what, const Total& total) {
  j.key(std::string(what) + "_total");
  j.integer(total.value);
  j.out() += ',';
  j.key(std::string(what) + "_place");
  j.integer(total.place.rank);
  j.out() += ',';
  j.key(std::string(what) + "_tied");
  j.boolean(total.place.tied);
}

void difficulty_object(Json& j, const DifficultyResult& d) {
  j.out() += '{';
  j.key("times");
  j.array(d.stages, [&](const StageResult& s) { j.time(s.time); });
  j.out() += ',';
  j.key("places");
  j.array(d.stages, [&](const StageResult& s) { j.integer(s.place.rank); });
  j.out() += ',';
  j.key("tied");
  j.array(d.stages, [&](const StageResult& s) { j.boolean(s.place.tied); });
  j.out() += ',';
  j.key("points");
  j.array(d.stages, [&](const StageResult& s) { j.integer(s.points); });
  j.out() += ',';
  place_members(j, "points", d.points);
  j.out() += ',';
  place_members(j, "time", d.time);
  j.out() += ",\"records\":";
  j.integer(d.records);
  j.out() += ",\"untied_records\":";
  j.integer(d.untied_records);
  j.out() += '}';
}

// The roster's texts of a player, in the order of the object, with whether each may be absent.
struct TextField {
  std::string_view name;
  const std::string* value;  // nullptr for absent (null)
};

void player_object(Json& j, const roster::PlayerRecord& p, const PlayerResult& r) {
  const TextField fields[] = {
      {"page_id", &p.page_id},
      {"name", &p.display_name},
      {"aux", &p.aux_text},
      {"color", &p.color},
      {"page_url", roster::has_page_url(p) ? &p.page_url : nullptr},
      {"email", roster::has_email(p) ? &p.email : nullptr},
  };
  std::vector<std::string_view> latin1;
  j.out() += '{';
  for (const TextField& f : fields) {
    j.key(f.name);
    if (f.value == nullptr) {
      j.out() += "null";
    } else if (j.text(*f.value) == JsonTextForm::kLatin1) {
      latin1.push_back(f.name);
    }
    j.out() += ',';
  }
  j.key("latin1");
  j.array(latin1, [&](std::string_view name) { j.text(name); });
  j.out() += ",\"moderator\":";
  j.boolean(p.is_moderator != 0);
  j.out() += ",\"invalidated\":";
  j.boolean(p.invalidated != 0);
  j.out() += ",\"difficulties\":";
  j.array(r.difficulty, [&](const DifficultyResult& d) { difficulty_object(j, d); });
  j.out() += ",\"overall\":{";
  place_members(j, "points", r.points);
  j.out() += ',';
  place_members(j, "time", r.time);
  j.out() += "},\"records\":[";
  bool first = true;
  for (int s = 0; s < roster::kStageCount; ++s) {
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      const RecordMark mark =
          r.difficulty[static_cast<std::size_t>(d)].stages[static_cast<std::size_t>(s)].record;
      if (mark == RecordMark::kNone) continue;
      j.comma(first);
      first = false;
      j.out() += "{\"stage\":";
      j.integer(s);
      j.out() += ",\"difficulty\":";
      j.integer(d);
      j.out() += ",\"shared\":";
      j.boolean(mark == RecordMark::kShared);
      j.out() += '}';
    }
  }
  j.out() += "]}";
}

void date_member(Json& j, const LocalClock& clock) {
  const std::tm now = clock();
  char text[64];
  const int n =
      std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", now.tm_year + 1900,
                    now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
  j.key("date");
  j.text(std::string_view(text, static_cast<std::size_t>(n)));
}

bool write_file(const platform::WorkDir& dir, const std::string& name, std::string_view text,
                platform::LineEnd line_end, std::string* err) {
  platform::AtomicWriter out;
  std::string why;
  if (!out.open(dir.path(name), line_end, 0666, &why)) {
    *err = "Cannot create file " + name + ": " + why;
    return false;
  }
  out.write(text);
  if (!out.commit(&why)) {
    *err = "Cannot write file " + name + ": " + why;
    return false;
  }
  return true;
}

}  // namespace

std::string standings_json(const roster::PlayerTable& players, const PlayerResults& results,
                           const LocalClock& clock) {
  std::string out;
  out.reserve(4096 + static_cast<std::size_t>(players.player_count()) * 1500);
  Json j(out);
  out += "{\"format\":\"rankgen standings\",\"version\":1,";
  date_member(j, clock);
  out += ",\"no_time_seconds\":";
  j.integer(roster::kNoTime);
  out += ",\n\"stages\":";
  j.array(roster::stage_names, [&](std::string_view name) { j.text(name); });
  out += ",\n\"difficulties\":";
  j.array(roster::difficulty_names, [&](std::string_view name) { j.text(name); });
  out += ",\n\"players\":[";
  for (int i = 0; i < players.player_count(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    player_object(j, players[i], results.players[static_cast<std::size_t>(i)]);
  }
  out += "],\n\"records\":[";
  for (std::size_t k = 0; k < results.records.size(); ++k) {
    const StageRecord& rec = results.records[k];
    out += k == 0 ? "\n" : ",\n";
    out += "{\"stage\":";
    j.integer(static_cast<std::int64_t>(k) / roster::kDifficultyCount);
    out += ",\"difficulty\":";
    j.integer(static_cast<std::int64_t>(k) % roster::kDifficultyCount);
    out += ",\"time\":";
    j.time(rec.time);
    out += ",\"holders\":";
    j.array(rec.holders, [&](int i) { j.integer(i); });
    out += '}';
  }
  out += "]}\n";
  return out;
}

std::string times_csv(const roster::PlayerTable& players, const PlayerResults& results) {
  std::string out = "page_id,name,stage,stage_name";
  for (std::string_view d : {"agent", "secret_agent", "00_agent"}) {
    for (std::string_view column : {"_seconds", "_place", "_points"}) {
      out += ',';
      out.append(d);
      out.append(column);
    }
  }
  out += kCsvRecordEnd;
  std::string page_id, name;
  for (int i = 0; i < players.player_count(); ++i) {
    page_id.clear();
    name.clear();
    append_as_utf8(page_id, players[i].page_id);
    append_as_utf8(name, players[i].display_name);
    const PlayerResult& r = results.players[static_cast<std::size_t>(i)];
    for (int s = 0; s < roster::kStageCount; ++s) {
      append_csv_field(out, page_id);
      out += ',';
      append_csv_field(out, name);
      out += ',';
      append_json_int(out, s + 1);
      out += ',';
      append_csv_field(out, roster::stage_names[static_cast<std::size_t>(s)]);
      for (const DifficultyResult& d : r.difficulty) {
        const StageResult& sr = d.stages[static_cast<std::size_t>(s)];
        out += ',';
        if (sr.time != roster::kNoTime) append_json_int(out, sr.time);
        out += ',';
        append_json_int(out, sr.place.rank);
        out += ',';
        append_json_int(out, sr.points);
      }
      out += kCsvRecordEnd;
    }
  }
  return out;
}

bool write_standings_exports(const roster::PlayerTable& players, const PlayerResults& results,
                             const platform::WorkDir& dir, const LocalClock& clock,
                             std::string* err) {
  return write_file(dir, platform::standings_json_name(), standings_json(players, results, clock),
                    platform::LineEnd::kPlatform, err) &&
         write_file(dir, platform::times_csv_name(), times_csv(players, results),
                    platform::LineEnd::kCrLf, err);
}

}  // namespace rankgen
