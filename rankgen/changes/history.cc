/*
 * Keeps the history of ranking changes as tab-separated text: a signature line, then one line per
 * change, oldest first. read_history loads it through parse_history_line, append_changes adds a
 * run's lines with format_history_line and trims the oldest, write_history puts everything back,
 * and newest_entries picks what is shown. The History object carries the state between these
 * steps, so a caller reads, appends and then writes. A line travels as its own text beside its
 * parsed form, so comments and unreadable lines survive a rewrite until they are trimmed for age.
 */
#include "rankgen/changes/history.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "platform/ascii_text.h"
#include "platform/system.h"
#include "platform/text_reader.h"
#include "platform/text_tail.h"
#include "platform/utf8.h"

namespace rankgen {
namespace {

struct KindName {
  ChangeKind kind;
  std::string_view keyword;  // in the file
  std::string_view words;    // on the page and in the feed
};

// The keywords are part of the file format: parse_history_line matches them exactly, so changing
// one makes existing lines unreadable. The words for display can change freely.
constexpr std::array<KindName, 6> kKinds = {{
    {ChangeKind::kNewPlayer, "new-player", "new player"},
    {ChangeKind::kNewTime, "new-time", "new time"},
    {ChangeKind::kBetter, "better", "better"},
    {ChangeKind::kWorse, "worse", "worse"},
    {ChangeKind::kRecord, "record", "new record"},
    {ChangeKind::kSharedRecord, "shared-record", "shares the record"},
}};

// Every kind has its names, in the order of the enum.
constexpr bool names_every_kind() {
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    // The row number must equal the enum value; a row out of place stops the build.
    if (static_cast<std::size_t>(kKinds[i].kind) != i) return false;
  }
  return kKinds.size() == static_cast<std::size_t>(ChangeKind::kSharedRecord) + 1;
}
static_assert(names_every_kind());

// The two record kinds have a longer line: after the two times come the old record and its
// previous holders. Both the writer and the parser ask here.
bool is_record(ChangeKind kind) {
  return kind == ChangeKind::kRecord || kind == ChangeKind::kSharedRecord;
}

// Names are bytes; only what the line needs is escaped: the field separator, the line end, the
// escape character itself and the other control bytes (a carriage return or Ctrl-Z would be lost
// on reading). Bytes 128 to 255 stand as they are.
void append_name(std::string& line, std::string_view name) {
  // The loop variable is unsigned on purpose: where char is signed, a byte such as 0xE9 would be
  // negative, pass the test for c < 0x20 and be escaped.
  for (unsigned char c : name) {
    switch (c) {
      case '\\':
        line += "\\\\";
        break;
      case '\t':
        line += "\\t";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          // Room for the backslash, the x, two hex digits and the terminating zero: byte 0x1A
          // becomes \x1A.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          line += hex;
        } else {
          line += static_cast<char>(c);
        }
    }
  }
}

// Returns -1 for a character that is no hex digit. Lower case is accepted too, although
// append_name writes upper case.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes append_name. On false, *name holds the part decoded so far, so the caller must discard
// it.
bool read_name(std::string_view field, std::string* name) {
  name->clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      *name += field[i];
      continue;
    }
    // A backslash as the last byte has nothing to escape and makes the name unreadable.
    if (++i == field.size()) return false;
    switch (field[i]) {
      case '\\':
        *name += '\\';
        break;
      case 't':
        *name += '\t';
        break;
      case 'n':
        *name += '\n';
        break;
      case 'r':
        *name += '\r';
        break;
      case 'x': {
        // A digit beyond the end of the field counts as -1, so a cut escape such as \x4 fails like
        // a wrong one, without reading past the field.
        int hi = i + 1 < field.size() ? hex_value(field[i + 1]) : -1;
        int lo = i + 2 < field.size() ? hex_value(field[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        *name += static_cast<char>(hi * 16 + lo);
        // Steps onto the second hex digit; the loop's own increment then moves past it.
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// Digits only, at most `width` of them (0 for any up to nine), into *value.
bool read_digits(std::string_view text, std::size_t width, std::int32_t* value) {
  // A width other than 0 is an exact count: with width 2, "05" passes and "5" fails. The limit of
  // nine digits keeps the sum at 999999999 or less, which fits in 32 bits.
  if (text.empty() || (width != 0 && text.size() != width) || text.size() > 9) return false;
  std::int32_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  *value = n;
  return true;
}

// Reads "-", minutes:SS or hours:MM:SS, the forms change_time_text writes. The two-part form does
// not limit minutes to 59, so "75:00" reads as 4500 seconds, though it would be written as
// 1:15:00.
bool read_time(std::string_view text, std::int32_t* seconds) {
  if (text == "-") {
    *seconds = roster::kNoTime;
    return true;
  }
  std::size_t first = text.find(':');
  if (first == std::string_view::npos) return false;
  std::size_t second = text.find(':', first + 1);
  std::int32_t a, b, c = 0;
  if (!read_digits(text.substr(0, first), 0, &a)) return false;
  if (second == std::string_view::npos) {
    if (!read_digits(text.substr(first + 1), 2, &b) || b > 59) return false;
    // Checked before multiplying: nine digits of minutes times 60 would overflow 32 bits.
    if (a > roster::kLongestSavedTime / 60) return false;
    *seconds = a * 60 + b;
  } else {
    if (!read_digits(text.substr(first + 1, second - first - 1), 2, &b) || b > 59) return false;
    if (!read_digits(text.substr(second + 1), 2, &c) || c > 59) return false;
    // Zero hours are refused, so "0:59:59" is a bad time; below an hour the two-part form is used.
    if (a == 0 || a > roster::kLongestSavedTime / 3600) return false;
    *seconds = a * 3600 + b * 60 + c;
  }
  // The checks above compare whole minutes or hours, so a time in the last partial one can still
  // be too long.
  return *seconds <= roster::kLongestSavedTime;
}

// "YYYY-MM-DDTHH:MM:SS" then "Z" or "+HH:MM" / "-HH:MM".
bool is_date_time(std::string_view t) {
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  // The shape has 19 characters, so the text has 20 with "Z" or 25 with an offset. Later indexing
  // relies on this.
  if (t.size() != kShape.size() + 1 && t.size() != kShape.size() + 6) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != kShape[i]) return false;
  }
  // The feed carries the text as it stands, so a hand-edited date must be a real one.
  const auto number = [&t](std::size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
  const int year = number(0) * 100 + number(2), month = number(5), day = number(8);
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The bool adds one day to February in a leap year: 2024-02-29 passes, while 2100-02-29 fails
  // because 2100 divides by 100 but not by 400.
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] + (month == 2 && leap)) {
    return false;
  }
  if (number(11) > 23 || number(14) > 59 || number(17) > 60) return false;  // 60: a leap second
  std::string_view zone = t.substr(kShape.size());
  if (zone == "Z") return true;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The order matters: number() does plain arithmetic on characters, so the digit tests must come
  // before the hour and minute limits.
  return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && digit(zone[1]) &&
         digit(zone[2]) && zone[3] == ':' && digit(zone[4]) && digit(zone[5]) &&
         number(kShape.size() + 1) <= 23 && number(kShape.size() + 4) <= 59;
}

// Returns at least one field, even for an empty line, so callers may use the first without a
// check. A tab at the end gives an empty last field, which counts towards the field total.
std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// The position is what Change stores for a stage or a difficulty; -1 means the name is not in the
// table. The match is exact, including case.
template <std::size_t N>
int index_of(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// A field of a damaged line, as the file holds it: its escapes are what the operator will find.
std::string quoted(std::string_view text) { return platform::quoted(text, 40); }

// *run is set only on success. Leading zeros are accepted, and an empty text is not a number.
bool read_run_number(std::string_view text, std::uint64_t* run) {
  if (text.empty() || text.size() > 19) return false;  // 19 digits never overflow
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  *run = n;
  return true;
}

// Lines that cannot be read, by the kind of fault: the words of the reason before what it quotes
// ("unknown change"), the first line's index and reason, and how many there are.
struct Fault {
  std::string kind;
  std::size_t first = 0;
  std::string why;
  std::size_t count = 0;
};

// The reason is cut at its first double quote or parenthesis, so "no date and time at its start ("
// followed by different quoted texts counts as one kind. This way a badly damaged file gives one
// message per kind rather than one per line.
void count_fault(std::vector<Fault>& faults, std::size_t index, const std::string& why) {
  const std::string kind = why.substr(0, why.find_first_of("\"("));
  for (Fault& f : faults) {
    if (f.kind == kind) {
      ++f.count;
      return;
    }
  }
  faults.push_back({kind, index, why, 1});
}

std::string not_ours(const HistoryFormat& format) {
  return "not " + std::string(format.what) + " (the first line must be \"" +
         std::string(format.signature) + "\")";
}

// The first line: the signature alone, or followed by a blank and key=value words. False when the
// file is not ours to write; *why then says why, for the message of line 1.
bool read_signature(std::string_view line, const HistoryFormat& format, History* out,
                    std::string* why) {
  const auto foreign = [&] {
    *why = not_ours(format);
    return false;
  };
  // A line shorter than the signature gives a shorter substr and simply compares unequal.
  if (line.substr(0, format.signature.size()) != format.signature) return foreign();
  std::string_view rest = line.substr(format.signature.size());
  if (rest.empty()) return true;
  // Without this blank the signature would merely be the start of a longer word, so the file is
  // taken for another format.
  if (rest[0] != ' ') return foreign();
  bool has_run = false, has_feed = false;
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    const std::string_view word = rest.substr(0, blank);
    rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
    // Doubled blanks give empty words; they are dropped, and write_history puts single blanks
    // back.
    if (word.empty()) continue;
    const std::size_t eq = word.find('=');
    if (eq == std::string_view::npos || eq == 0) return foreign();
    const std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "run") {
      // Two numbers, or one that cannot be read, would make the run's own count a guess.
      if (has_run || !read_run_number(value, &out->run)) {
        *why = "a bad run number " + quoted(word);
        return false;
      }
      has_run = true;
    } else if (key == "feed") {
      if (has_feed || !is_feed_id(value)) {
        *why = "a bad feed id " + quoted(word);
        return false;
      }
      out->feed_id = std::string(value);
      has_feed = true;
    } else {
      // Words with keys this code does not know are kept whole, so that write_history can return
      // them to the file.
      out->other_fields.emplace_back(word);
    }
  }
  return true;
}

}  // namespace

// Accepts the prefix in lower case, then 36 characters with hyphens in fixed places and hex digits
// of either case elsewhere, 45 in total. The UUID's version and variant digits are not checked.
bool is_feed_id(std::string_view text) {
  constexpr std::string_view kPrefix = "urn:uuid:";
  constexpr std::string_view kShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  if (text.size() != kPrefix.size() + kShape.size() || text.substr(0, kPrefix.size()) != kPrefix) {
    return false;
  }
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const char c = text[kPrefix.size() + i];
    if (kShape[i] == '-' ? c != '-' : hex_value(c) < 0) return false;
  }
  return true;
}

// The form changes at one hour: 65 gives "1:05", 3599 gives "59:59" and 3600 gives "1:00:00".
// read_time must accept whatever is written here, or the next run would skip the line.
std::string change_time_text(std::int32_t seconds) {
  if (seconds == roster::kNoTime) return "-";
  char text[32];
  if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds / 60),
                  static_cast<int>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  }
  return text;
}

std::string_view change_words(ChangeKind kind) {
  for (const KindName& k : kKinds) {
    if (k.kind == kind) return k.words;
  }
  return "";
}

// Field order: time of the run, keyword, stage, difficulty, name, old time, new time, then old
// record and holders for a record; a new player has just the time, keyword and name. Stage and
// difficulty index the roster tables directly, so they must be in range unless the kind is
// kNewPlayer. Names are escaped, so a tab inside one cannot shift the fields.
std::string format_history_line(std::string_view when, const Change& c) {
  std::string line(when);
  line += '\t';
  for (const KindName& k : kKinds) {
    if (k.kind == c.kind) line += k.keyword;
  }
  if (c.kind != ChangeKind::kNewPlayer) {
    line += '\t';
    line += roster::stage_names[static_cast<std::size_t>(c.stage)];
    line += '\t';
    line += roster::difficulty_names[static_cast<std::size_t>(c.difficulty)];
  }
  line += '\t';
  append_name(line, c.player);
  if (c.kind == ChangeKind::kNewPlayer) return line;
  line += '\t';
  line += change_time_text(c.old_time);
  line += '\t';
  line += change_time_text(c.new_time);
  if (!is_record(c.kind)) return line;
  line += '\t';
  line += change_time_text(c.old_record);
  for (const std::string& holder : c.previous_holders) {
    line += '\t';
    append_name(line, holder);
  }
  return line;
}

// Stops at the first fault and puts it in *why. *out is assigned at the end, so a failed line
// leaves it untouched.
bool parse_history_line(std::string_view line, HistoryEntry* out, std::string* why) {
  const std::vector<std::string_view> f = split_fields(line);
  if (!is_date_time(f[0])) {
    *why = "no date and time at its start (" + quoted(f[0]) + ")";
    return false;
  }
  if (f.size() < 2) {
    *why = "no change after the date and time";
    return false;
  }
  const KindName* kind = nullptr;
  for (const KindName& k : kKinds) {
    if (k.keyword == f[1]) kind = &k;
  }
  if (kind == nullptr) {
    *why = "unknown change " + quoted(f[1]);
    return false;
  }
  Change c;
  c.kind = kind->kind;
  // A new player has 3 fields and an ordinary change 7. A record needs at least 8, with previous
  // holders from the ninth on, so its count is a minimum. Checking this first makes the indexing
  // below valid.
  const std::size_t wanted = c.kind == ChangeKind::kNewPlayer ? 3 : (is_record(c.kind) ? 8 : 7);
  if (is_record(c.kind) ? f.size() < wanted : f.size() != wanted) {
    *why = "wrong number of fields for " + quoted(f[1]);
    return false;
  }
  std::size_t next = 2;
  if (c.kind != ChangeKind::kNewPlayer) {
    c.stage = index_of(roster::stage_names, f[2]);
    c.difficulty = index_of(roster::difficulty_names, f[3]);
    if (c.stage < 0) {
      *why = "unknown stage " + quoted(f[2]);
      return false;
    }
    if (c.difficulty < 0) {
      *why = "unknown difficulty " + quoted(f[3]);
      return false;
    }
    next = 4;
  }
  if (!read_name(f[next], &c.player)) {
    *why = "a bad escape in the name " + quoted(f[next]);
    return false;
  }
  if (c.kind != ChangeKind::kNewPlayer) {
    // The name is field 4, so t is 5: the old time is at 5, the new time at 6 and, for a record,
    // the old record at 7. Holders start at t + 3, which is 8.
    const std::size_t t = next + 1;
    for (std::size_t i = t; i < t + (is_record(c.kind) ? 3 : 2); ++i) {
      std::int32_t seconds;
      if (!read_time(f[i], &seconds)) {
        *why = "a bad time " + quoted(f[i]);
        return false;
      }
      (i == t ? c.old_time : i == t + 1 ? c.new_time : c.old_record) = seconds;
    }
    for (std::size_t i = t + 3; is_record(c.kind) && i < f.size(); ++i) {
      std::string holder;
      if (!read_name(f[i], &holder)) {
        *why = "a bad escape in the name " + quoted(f[i]);
        return false;
      }
      c.previous_holders.push_back(std::move(holder));
    }
  }
  out->when = std::string(f[0]);
  out->change = std::move(c);
  return true;
}

// There are three outcomes. A missing file gives an empty history with found unset; one that
// cannot be read or has a wrong first line gives an empty history with foreign and found set,
// after a message; otherwise the lines are loaded and damaged ones reported.
void read_history(const std::string& path, History* out, const platform::MessageSink& messages,
                  const HistoryFormat& format) {
  *out = History();
  std::string why;
  // Resets *out first, because read_signature may already have stored a run number or feed id
  // before it met the bad word.
  const auto left_alone = [&](std::string message) {
    *out = History();
    out->foreign = out->found = true;
    platform::send(messages, message);
  };
  // Zero kept_lines lifts both limits, including the one on bytes.
  const bool bounded = format.kept_lines != 0;
  platform::TextTail tail;
  if (!platform::read_text_tail(path, bounded ? format.kept_lines : SIZE_MAX,
                                bounded ? format.kept_bytes : SIZE_MAX, &tail, &why)) {
    // A history that does not exist yet is empty.
    std::error_code ec;
    // An error from exists() leaves it unknown whether there is a file. That counts as a file that
    // cannot be read, since taking it for an empty history could lead to the old one being
    // overwritten.
    if (std::filesystem::exists(path, ec) || ec) {
      left_alone(platform::cannot("read", format.file, why) + "; the history is left as it is");
    }
    return;
  }
  out->found = true;
  // An empty file has no signature to check and is accepted as a history without lines.
  if (tail.empty) return;
  // An editor that saves UTF-8 may put a byte order mark in front; the rewrite drops it.
  platform::drop_byte_order_mark(tail.first_line);
  // read_signature is not called for a first line that was cut, so the reason has to be set here.
  if (!tail.first_line_whole) why = not_ours(format);
  if (!tail.first_line_whole || !read_signature(tail.first_line, format, out, &why)) {
    left_alone(std::string(format.file) + " line 1: " + why + "; the file is left as it is");
    return;
  }
  out->cut = !tail.whole;
  if (tail.stopped_by_bytes) {
    platform::send(messages, std::string(format.file) + ": more than " +
                                 std::to_string(format.kept_bytes) +
                                 " bytes in the newest lines; only the newest " +
                                 std::to_string(tail.lines.size()) + " are kept");
  }
  std::vector<Fault> faults;
  out->lines.reserve(tail.lines.size());
  for (std::size_t i = 0; i < tail.lines.size(); ++i) {
    HistoryLine h;
    h.text = std::move(tail.lines[i]);
    if (h.text.empty() || h.text[0] == '#') {
      // Blank lines and comments are a person's own; kept, and shown nowhere.
    } else if (parse_history_line(h.text, &h.read, &why)) {
      h.entry = true;
    } else {
      // The line still goes into the history with entry unset: newest_entries passes over it, but
      // write_history writes its text back.
      count_fault(faults, i, why);
    }
    out->lines.push_back(std::move(h));
  }
  for (const Fault& f : faults) {
    // Line 1 is the signature; the start of a file that is cut is never read, so its lines count
    // back from its end.
    std::string where = " line ";
    where += tail.whole ? std::to_string(f.first + 2)
                        : std::to_string(out->lines.size() - f.first) + " from the end";
    std::string message = std::string(format.file) + where + ": " + f.why + "; the line is skipped";
    if (f.count == 2) message += ", and so is 1 later line of this kind";
    if (f.count > 2) {
      message += ", and so are " + std::to_string(f.count - 1) + " later lines of this kind";
    }
    platform::send(messages, message);
  }
}

// All changes of one call share the same time, which is how newest_entries later recognises them
// as one run. The text and the parsed form are both filled in, so new lines act like lines read
// from the file.
void append_changes(History& history, std::string_view when, const std::vector<Change>& changes,
                    const HistoryFormat& format) {
  for (const Change& c : changes) {
    HistoryLine h;
    h.text = format_history_line(when, c);
    h.entry = true;
    h.read.when = std::string(when);
    h.read.change = c;
    history.lines.push_back(std::move(h));
  }
  if (format.kept_lines == 0) return;
  // The newest lines that the reader keeps, so that the next run reads back all that is written.
  std::size_t kept = 0, bytes = 0;
  // Counts back from the newest line and stops at the first that does not fit, so what stays is
  // unbroken. With kept_bytes 100 and lines of 30, 60 and 40 bytes, the last two stay. Comments
  // and unreadable lines count too; line ends do not.
  for (auto it = history.lines.rbegin(); it != history.lines.rend(); ++it, ++kept) {
    if (kept == format.kept_lines || bytes + it->text.size() > format.kept_bytes) break;
    bytes += it->text.size();
  }
  if (kept < history.lines.size()) {
    history.lines.erase(history.lines.begin(),
                        history.lines.end() - static_cast<std::ptrdiff_t>(kept));
  }
}

// Does not look at history.foreign, so the caller must check it before replacing a file. Opening
// and committing the writer are also left to the caller.
void write_history(platform::AtomicWriter& out, const History& history,
                   const HistoryFormat& format) {
  out.write(format.signature);
  // Zero stands for no run number, so the word is left out.
  if (history.run != 0) {
    out.write(" run=");
    out.write(std::to_string(history.run));
  }
  if (!history.feed_id.empty()) {
    out.write(" feed=");
    out.write(history.feed_id);
  }
  for (const std::string& field : history.other_fields) {
    out.put(' ');
    out.write(field);
  }
  out.put('\n');
  for (const HistoryLine& h : history.lines) {
    out.write(h.text);
    out.put('\n');
  }
}

// The pointers lead into history.lines, so they hold only while that history lives and its lines
// are not changed; append_changes may move or erase them. With one line of an older run and then B
// and C of a newer one, a count of 1 gives B, and 3 gives B, C and the older line.
std::vector<const HistoryEntry*> newest_entries(const History& history, std::size_t count) {
  std::vector<const HistoryEntry*> shown;
  // Runs from the newest back; each run's changes in the order found, so that a run which does
  // not fit whole shows its first changes.
  auto run_end = history.lines.end();
  while (run_end != history.lines.begin() && shown.size() < count) {
    auto last = run_end;
    while (last != history.lines.begin() && !std::prev(last)->entry) --last;
    // Only comments, blank or unreadable lines remain before this point, so there is nothing more
    // to show.
    if (last == history.lines.begin()) break;
    const std::string& when = std::prev(last)->read.when;
    auto first = std::prev(last);
    // Lines that are no entries are stepped over, so a comment between two changes does not split
    // their run. They fall inside the range and are left out when it is copied.
    while (first != history.lines.begin() &&
           (!std::prev(first)->entry || std::prev(first)->read.when == when)) {
      --first;
    }
    for (auto it = first; it != last && shown.size() < count; ++it) {
      if (it->entry) shown.push_back(&it->read);
    }
    // The next round continues before this run. first lies at least one line before the old end,
    // so the loop always moves on.
    run_end = first;
  }
  return shown;
}

}  // namespace rankgen
