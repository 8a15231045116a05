#include "rankgen/exports/standings_export.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "platform/messages.h"
#include "platform/requires.h"
#include "platform/utf8.h"
#include "rankgen/exports/csv_text.h"
#include "rankgen/exports/json_text.h"

namespace rankgen {
namespace {

// The text of one file as it is built: each part (a player, say) is written straight into the
// buffer once room() has made space for the most it can take, and the buffer goes to the file's
// writer each time it holds a large piece. Memory stays at one piece and the largest part.
class FileText {
 public:
  explicit FileText(platform::AtomicWriter& out) : out_(out) {}
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;

  /// Where the next part goes, with room for `size` bytes.
  char* room(std::size_t size) {
    if (capacity_ - used_ < size) {
      pass_on();
      if (capacity_ < size) {
        capacity_ = std::max(size, kPiece + kPartRoom);
        buffer_.reset(new char[capacity_]);
      }
    }
    limit_ = buffer_.get() + used_ + size;
    return buffer_.get() + used_;
  }
  /// The part written since room() ends at `end`.
  void wrote(char* end) {
    RANKGEN_REQUIRES(end >= buffer_.get() + used_ && end <= limit_);
    used_ = static_cast<std::size_t>(end - buffer_.get());
    if (used_ >= kPiece) pass_on();
  }
  /// Hands over what is left; the file is then written whole.
  void pass_on() {
    if (used_ == 0) return;  // also before the buffer exists
    out_.write(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }

 private:
  static constexpr std::size_t kPiece = platform::AtomicWriter::kBufferSize;
  // Enough for a player of either file whose texts are of a usual length.
  static constexpr std::size_t kPartRoom = 16 * 1024;

  platform::AtomicWriter& out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  const char* limit_ = nullptr;
};

// Writes a string literal, its length known when compiled.
template <std::size_t N>
char* put(char* out, const char (&text)[N]) {
  std::memcpy(out, text, N - 1);
  return out + N - 1;
}

char* put_bool(char* out, bool value) { return value ? put(out, "true") : put(out, "false"); }

// Seconds, or null for no time.
char* put_time(char* out, std::int32_t seconds) {
  return seconds == roster::kNoTime ? put(out, "null") : put_json_int(out, seconds);
}

// A JSON string of text that is known to be printable ASCII (a field name, a stage's name).
char* put_name(char* out, std::string_view name) {
  JsonTextForm form;
  return put_json_string(out, name, &form);
}

// "WHAT_total":N,"WHAT_place":P,"WHAT_tied":B for WHAT "points" or "time".
constexpr std::size_t kPlacingRoom = 3 * (20 + kJsonIntRoom);
char* put_placing(char* out, std::string_view what, const Placing& placing) {
  *out++ = '"';
  out = put_text(out, what);
  out = put(out, "_total\":");
  out = put_json_int(out, placing.value);
  out = put(out, ",\"");
  out = put_text(out, what);
  out = put(out, "_place\":");
  out = put_json_int(out, placing.place);
  out = put(out, ",\"");
  out = put_text(out, what);
  out = put(out, "_tied\":");
  return put_bool(out, placing.tied);
}

bool holds(const Standings& standings, const StageResult& r, int s, int d) {
  const BestTime& best = standings.best_time(s, d);
  return best.is_record() && r.time == best.time;
}

// One array of the stage results of difficulty `d`, each by `item(out, result)`.
constexpr std::size_t kStageArrayRoom = 2 + kStages * (kJsonIntRoom + 1);
template <typename Item>
char* put_stage_array(char* out, const PlayerStandings& p, std::size_t d, Item item) {
  *out++ = '[';
  for (std::size_t s = 0; s < kStages; ++s) {
    if (s > 0) *out++ = ',';
    out = item(out, p.stage[s][d]);
  }
  *out++ = ']';
  return out;
}

constexpr std::size_t kDifficultyRoom =
    4 * (16 + kStageArrayRoom) + 2 * (1 + kPlacingRoom) + 2 * (20 + kJsonIntRoom) + 2;
char* put_difficulty(char* out, const PlayerStandings& p, std::size_t d) {
  out = put(out, "{\"times\":");
  out =
      put_stage_array(out, p, d, [](char* o, const StageResult& r) { return put_time(o, r.time); });
  out = put(out, ",\"places\":");
  out = put_stage_array(out, p, d,
                        [](char* o, const StageResult& r) { return put_json_int(o, r.place); });
  out = put(out, ",\"tied\":");
  out =
      put_stage_array(out, p, d, [](char* o, const StageResult& r) { return put_bool(o, r.tied); });
  out = put(out, ",\"points\":");
  out = put_stage_array(out, p, d,
                        [](char* o, const StageResult& r) { return put_json_int(o, r.points); });
  *out++ = ',';
  out = put_placing(out, "points", p.difficulty_points[d]);
  *out++ = ',';
  out = put_placing(out, "time", p.difficulty_time[d]);
  out = put(out, ",\"records\":");
  out = put_json_int(out, p.timed_records.record_count[d]);
  out = put(out, ",\"untied_records\":");
  out = put_json_int(out, p.timed_records.untied_count[d]);
  *out++ = '}';
  return out;
}

constexpr std::size_t kRecordsHeldRoom = 16 + kStages * kDifficulties * 48;
char* put_records_held(char* out, const Standings& standings, const PlayerStandings& p) {
  out = put(out, "\"records\":[");
  bool first = true;
  for (int s = 0; s < kStages; ++s) {
    for (int d = 0; d < kDifficulties; ++d) {
      if (!holds(standings, p.stage[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)], s,
                 d)) {
        continue;
      }
      if (!first) *out++ = ',';
      first = false;
      out = put(out, "{\"stage\":");
      out = put_json_int(out, s);
      out = put(out, ",\"difficulty\":");
      out = put_json_int(out, d);
      out = put(out, ",\"shared\":");
      out = put_bool(out, !standings.best_time(s, d).untied());
      *out++ = '}';
    }
  }
  *out++ = ']';
  return out;
}

// The roster's texts of a player in the order of the object; nullptr is written as null.
struct PlayerText {
  std::string_view name;
  const std::string* text;
};
using PlayerTexts = std::array<PlayerText, 6>;

PlayerTexts player_texts(const roster::PlayerRecord& who) {
  return {{
      {"page_id", &who.page_id},
      {"name", &who.display_name},
      {"aux", &who.aux_text},
      {"color", &who.color},
      {"page_url", roster::has_page_url(who) ? &who.page_url : nullptr},
      {"email", roster::has_email(who) ? &who.email : nullptr},
  }};
}

// The most a player's object takes besides its texts: the fields' names and flags (the texts'
// names twice, once in "latin1", come to less than 200 bytes), the difficulties, the overall
// placings and the records held.
constexpr std::size_t kPlayerRoom =
    512 + kDifficulties * (1 + kDifficultyRoom) + 2 * (1 + kPlacingRoom) + kRecordsHeldRoom;

std::size_t player_room(const PlayerTexts& texts) {
  std::size_t room = kPlayerRoom;
  for (const PlayerText& t : texts) {
    if (t.text != nullptr) room += json_string_room(t.text->size());
  }
  return room;
}

char* put_player(char* out, const Standings& standings, int i, const PlayerTexts& texts) {
  const roster::PlayerRecord& who = standings.record(i);
  const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
  std::array<std::string_view, std::tuple_size_v<PlayerTexts>> latin1;
  std::size_t latin1_count = 0;
  *out++ = '{';
  for (const auto& [name, text] : texts) {
    *out++ = '"';
    out = put_text(out, name);
    out = put(out, "\":");
    JsonTextForm form = JsonTextForm::kUtf8;
    if (text == nullptr) {
      out = put(out, "null");
    } else {
      out = put_json_string(out, *text, &form);
    }
    if (form == JsonTextForm::kLatin1) latin1[latin1_count++] = name;
    *out++ = ',';
  }
  out = put(out, "\"latin1\":[");
  for (std::size_t k = 0; k < latin1_count; ++k) {
    if (k > 0) *out++ = ',';
    out = put_name(out, latin1[k]);
  }
  out = put(out, "],\"moderator\":");
  out = put_bool(out, who.is_moderator != 0);
  out = put(out, ",\"invalidated\":");
  out = put_bool(out, who.invalidated != 0);
  out = put(out, ",\"difficulties\":[");
  for (std::size_t d = 0; d < kDifficulties; ++d) {
    if (d > 0) *out++ = ',';
    out = put_difficulty(out, p, d);
  }
  out = put(out, "],\"overall\":{");
  out = put_placing(out, "points", p.overall_points);
  *out++ = ',';
  out = put_placing(out, "time", p.overall_time);
  out = put(out, "},");
  out = put_records_held(out, standings, p);
  *out++ = '}';
  return out;
}

std::size_t stage_record_room(const Standings& standings, int s, int d) {
  return 96 + standings.record_holders(s, d).size() * (kJsonIntRoom + 1);
}

char* put_stage_record(char* out, const Standings& standings, int s, int d) {
  out = put(out, "{\"stage\":");
  out = put_json_int(out, s);
  out = put(out, ",\"difficulty\":");
  out = put_json_int(out, d);
  out = put(out, ",\"time\":");
  out = put_time(out, standings.best_time(s, d).is_record() ? standings.best_time(s, d).time
                                                            : roster::kNoTime);
  out = put(out, ",\"holders\":[");
  bool first = true;
  for (const std::int32_t holder : standings.record_holders(s, d)) {
    if (!first) *out++ = ',';
    first = false;
    out = put_json_int(out, holder);
  }
  out = put(out, "]}");
  return out;
}

// The beginning of the file, up to the players: its format, the run's date, the no-time value
// and the names of the stages and difficulties.
void write_json_head(FileText& text, const LocalClock& clock) {
  // The local time with its offset from UTC, as the history and the feed write their dates: a
  // reader elsewhere, or after a change to summer time, knows the moment.
  const std::string date = rfc3339_time(clock());
  std::size_t room = 256 + json_string_room(date.size());
  for (std::string_view name : roster::stage_names) room += json_string_room(name.size()) + 1;
  for (std::string_view name : roster::difficulty_names) room += json_string_room(name.size()) + 1;
  char* out = text.room(room);
  out = put(out, "{\"format\":\"rankgen standings\",\"version\":1,\"date\":");
  out = put_name(out, date);
  out = put(out, ",\"no_time_seconds\":");
  out = put_json_int(out, roster::kNoTime);
  out = put(out, ",\n\"stages\":[");
  for (std::size_t s = 0; s < roster::stage_names.size(); ++s) {
    if (s > 0) *out++ = ',';
    out = put_name(out, roster::stage_names[s]);
  }
  out = put(out, "],\n\"difficulties\":[");
  for (std::size_t d = 0; d < roster::difficulty_names.size(); ++d) {
    if (d > 0) *out++ = ',';
    out = put_name(out, roster::difficulty_names[d]);
  }
  out = put(out, "],\n\"players\":[");
  text.wrote(out);
}

// The first fields of each of a player's records: page id and name, as UTF-8, quoted as needed.
void player_fields(std::string& fields, std::string& utf8, const roster::PlayerRecord& who) {
  fields.clear();
  for (const std::string* text : {&who.page_id, &who.display_name}) {
    utf8.clear();
    platform::append_roster_text(utf8, *text);
    const std::size_t at = fields.size();
    fields.resize(at + csv_field_room(utf8.size()) + 1);
    char* end = put_csv_field(fields.data() + at, utf8);
    *end++ = ',';
    fields.resize(static_cast<std::size_t>(end - fields.data()));
  }
}

// Each stage's number and name as they begin its records' stage fields, with the commas.
using StageFields = std::array<std::string, kStages>;

StageFields stage_fields() {
  StageFields fields;
  for (std::size_t s = 0; s < fields.size(); ++s) {
    const std::string_view name = roster::stage_names[s];
    std::string& f = fields[s];
    f.resize(kJsonIntRoom + 1 + csv_field_room(name.size()));
    char* end = put_json_int(f.data(), static_cast<std::int32_t>(s + 1));
    *end++ = ',';
    end = put_csv_field(end, name);
    f.resize(static_cast<std::size_t>(end - f.data()));
  }
  return fields;
}

constexpr std::size_t kCsvResultsRoom = kDifficulties * 3 * (1 + kJsonIntRoom) + 2;

void write_csv_rows(FileText& text, const Standings& standings, int i, const StageFields& stages,
                    std::string_view player) {
  std::size_t room = 0;
  for (const std::string& stage : stages) room += player.size() + stage.size() + kCsvResultsRoom;
  char* out = text.room(room);
  const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
  for (std::size_t s = 0; s < kStages; ++s) {
    out = put_text(out, player);
    out = put_text(out, stages[s]);
    for (const StageResult& r : p.stage[s]) {
      *out++ = ',';
      if (r.time != roster::kNoTime) out = put_json_int(out, r.time);
      *out++ = ',';
      out = put_json_int(out, r.place);
      *out++ = ',';
      out = put_json_int(out, r.points);
    }
    out = put_text(out, kCsvRecordEnd);
  }
  text.wrote(out);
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
  FileText text(out);
  write_json_head(text, clock);
  for (int i = 0; i < standings.player_count; ++i) {
    const PlayerTexts texts = player_texts(standings.record(i));
    char* at = text.room(2 + player_room(texts));
    at = i == 0 ? put(at, "\n") : put(at, ",\n");
    text.wrote(put_player(at, standings, i, texts));
  }
  text.wrote(put(text.room(32), "],\n\"records\":["));
  if (standings.player_count > 0) {
    for (int s = 0; s < kStages; ++s) {
      for (int d = 0; d < kDifficulties; ++d) {
        char* at = text.room(2 + stage_record_room(standings, s, d));
        at = s + d == 0 ? put(at, "\n") : put(at, ",\n");
        text.wrote(put_stage_record(at, standings, s, d));
      }
    }
  }
  text.wrote(put(text.room(8), "]}\n"));
  text.pass_on();
}

void write_times_csv(platform::AtomicWriter& out, const Standings& standings) {
  FileText text(out);
  char* at = text.room(256);
  at = put(at, "page_id,name,stage,stage_name");
  for (std::string_view d : {"agent", "secret_agent", "00_agent"}) {
    for (std::string_view column : {"_seconds", "_place", "_points"}) {
      *at++ = ',';
      at = put_text(at, d);
      at = put_text(at, column);
    }
  }
  text.wrote(put_text(at, kCsvRecordEnd));
  const StageFields stages = stage_fields();
  std::string player, utf8;
  for (int i = 0; i < standings.player_count; ++i) {
    // Every record of the player begins with the same two fields: they are made once.
    player_fields(player, utf8, standings.record(i));
    write_csv_rows(text, standings, i, stages, player);
  }
  text.pass_on();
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
      dir, files, platform::times_csv_name(), platform::LineEnd::kAsWritten,
      [&](platform::AtomicWriter& out) { write_times_csv(out, standings); }, err);
}

}  // namespace rankgen
