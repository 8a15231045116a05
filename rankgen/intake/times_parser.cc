#include "rankgen/intake/times_parser.h"

#include <cstdint>
#include <limits>

#include "rankgen/intake/page_scanner.h"

namespace rankgen {
namespace {

constexpr std::int32_t kSaturated = std::numeric_limits<std::int32_t>::max();

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the rest of one line. Only the character 32 counts as a space here: the scanner
// has already made every other white space inside a line a space.
struct Cursor {
  std::string_view line;
  std::size_t p = 0;

  bool at_end() const { return p >= line.size(); }
  char at(std::size_t i) const { return i < line.size() ? line[i] : '\0'; }
  char here() const { return at(p); }
  bool digit_at(std::size_t i) const { return i < line.size() && is_digit(line[i]); }

  // The digit run at p in decimal, 0 when there is none. A value beyond the 32-bit range stays
  // at the largest value, which no accepted time reaches, so the time reads as no time.
  std::int32_t read_number() {
    std::int32_t value = 0;
    while (digit_at(p)) {
      int d = line[p++] - '0';
      value = value > (kSaturated - d) / 10 ? kSaturated : value * 10 + d;
    }
    return value;
  }
  void skip_spaces() {
    while (here() == ' ') ++p;
  }
  void skip_word() {
    while (!at_end() && line[p] != ' ') ++p;
  }
  void skip_to_digit() {
    while (!at_end() && !is_digit(line[p])) ++p;
  }
  bool remark_starts_here() const {
    char c = here();
    if (c == '/') return true;
    if (c != '-' && c != '+') return false;
    return digit_at(p + 1) || (at(p + 1) == ':' && digit_at(p + 2));
  }
  bool no_time_token_here() const {
    std::string_view rest = line.substr(p);
    for (std::string_view token : no_time_tokens) {
      if (rest.starts_with(token)) return true;
    }
    return false;
  }
};

std::int32_t time_or_no_time(std::int64_t seconds, int stage, int difficulty,
                             const roster::MinimumTimes& minimum) {
  if (seconds < minimum[stage * roster::kDifficultyCount + difficulty] ||
      seconds > roster::kLongestPageTime) {
    return roster::kNoTime;
  }
  return static_cast<std::int32_t>(seconds);
}

// Reads one time at the cursor, which stands on a digit or on a ":" before a digit, and leaves the
// cursor after the time and its trailing remarks. Returns the time in seconds, unchecked; the
// observer hears where the time's own text ends and how many remarks followed it.
template <class Observer>
std::int64_t read_time(Cursor& in, Observer& observer) {
  std::int64_t minutes = 0;
  std::int64_t seconds = 0;
  std::int32_t first = in.read_number();
  while (in.here() == ':' && in.at(in.p + 1) == ':') ++in.p;
  bool clock = in.here() == ':';
  if (clock) {
    ++in.p;
    minutes = first;
    seconds = in.read_number();
    // A third part (1:23:45, or hundredths as in 1:23.45) is not part of the time.
    if (in.here() == ':') in.skip_word();
  }
  in.skip_spaces();
  if (!clock) {
    if (in.here() == 'm') {
      // "5m 23s", "5 min", "4 min 30 sec": minutes, then seconds unless the next number is
      // itself followed by an m, in which case it is the next time's minutes.
      minutes = first;
      in.skip_to_digit();
      std::size_t q = in.p;
      std::int32_t second = in.read_number();
      in.skip_spaces();
      if (in.here() == 'm') {
        in.p = q;
      } else {
        seconds = second;
      }
    } else {
      seconds = first;
    }
  }
  // "1:23 / 1:20", "1:23-1:25", "1:23 +0:05": the second value is a remark on the first.
  if constexpr (Observer::kActive) observer.time_text_ends(in.p);
  while (in.remark_starts_here()) {
    ++in.p;
    in.skip_spaces();
    in.skip_word();
    in.skip_spaces();
    if constexpr (Observer::kActive) observer.remark();
  }
  return minutes * 60 + seconds;
}

// The reading of the rules above, with hooks for a reader that wants to know how each value was
// found (the page check). The run's observer has kActive false: every hook is an `if constexpr`
// that compiles away, so the run's loop is the one the rules describe.
struct NoObserver {
  static constexpr bool kActive = false;
};

template <class Observer>
std::array<std::int32_t, roster::kDifficultyCount> read_times(std::string_view rest, int stage,
                                                              const roster::MinimumTimes& minimum,
                                                              Observer& observer) {
  std::array<std::int32_t, roster::kDifficultyCount> times;
  times.fill(roster::kNoTime);
  Cursor in{rest};
  for (int d = 0; d < roster::kDifficultyCount; ++d) {
    for (;;) {
      if (in.at_end()) return times;
      if (in.no_time_token_here()) {
        const std::size_t begin = in.p;
        in.skip_word();
        if constexpr (Observer::kActive) {
          observer.difficulty(d, TimeDetail::Source::kNoTimeText, begin, in.p, 0, roster::kNoTime);
        }
        break;
      }
      if (is_digit(in.here()) || (in.here() == ':' && in.digit_at(in.p + 1))) {
        const std::size_t begin = in.p;
        const std::int64_t seconds = read_time(in, observer);
        times[d] = time_or_no_time(seconds, stage, d, minimum);
        if constexpr (Observer::kActive) {
          observer.difficulty(d, TimeDetail::Source::kTime, begin, in.p, seconds, times[d]);
        }
        break;
      }
      ++in.p;
    }
  }
  if constexpr (Observer::kActive) observer.row_done(in.p);
  return times;
}

template <class Observer>
int parse_text(std::string_view text, roster::PlayerRecord& player,
               const roster::MinimumTimes& minimum, Observer& observer) {
  const std::size_t text_size = text.size();
  int stage = 0;
  while (stage < roster::kStageCount && !text.empty()) {
    const std::size_t line_begin = text_size - text.size();
    std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    for (std::string_view name : stage_aliases[stage]) {
      if (name.empty()) break;
      std::size_t at = line.find(name);
      if (at == std::string_view::npos) continue;
      if constexpr (Observer::kActive) {
        observer.row(stage, line_begin, line.size(), at, at + name.size());
      }
      auto times = read_times(line.substr(at + name.size()), stage, minimum, observer);
      for (int d = 0; d < roster::kDifficultyCount; ++d) {
        player.difficulty[d].stage_time[stage] = times[d];
      }
      ++stage;
      break;
    }
  }
  if constexpr (Observer::kActive) observer.lines_left(text_size - text.size());
  if (stage == roster::kStageCount) roster::sum_total_times(player);
  return stage;
}

// Collects a PageDetail. Offsets from the hooks are relative to the row's rest or to the text;
// the reading holds them relative to the text.
struct DetailObserver {
  static constexpr bool kActive = true;
  PageDetail* reading;
  RowDetail* row_ = nullptr;
  std::size_t rest_begin = 0;
  std::size_t time_text_end = 0;
  int remarks = 0;

  void time_text_ends(std::size_t p) {
    time_text_end = rest_begin + p;
    remarks = 0;
  }
  void remark() { ++remarks; }
  void difficulty(int d, TimeDetail::Source source, std::size_t begin, std::size_t end,
                  std::int64_t seconds, std::int32_t value) {
    TimeDetail& t = row_->times[d];
    t.source = source;
    t.begin = rest_begin + begin;
    t.end = rest_begin + end;
    t.text_end = source == TimeDetail::Source::kTime ? time_text_end : t.end;
    t.written = seconds;
    t.value = value;
    t.remarks = source == TimeDetail::Source::kTime ? remarks : 0;
  }
  void row_done(std::size_t p) { row_->unused_begin = rest_begin + p; }
  void row(int stage, std::size_t line_begin, std::size_t line_size, std::size_t name_at,
           std::size_t name_end) {
    row_ = &reading->rows[stage];
    *row_ = RowDetail{};
    row_->line_begin = line_begin;
    row_->line_end = line_begin + line_size;
    row_->name_begin = line_begin + name_at;
    rest_begin = line_begin + name_end;
    row_->unused_begin = row_->line_end;
    reading->stages_found = stage + 1;
  }
  void lines_left(std::size_t visited) { reading->unvisited_begin = visited; }
};

}  // namespace

std::array<std::int32_t, roster::kDifficultyCount> read_row_times(
    std::string_view rest, int stage, const roster::MinimumTimes& minimum) {
  NoObserver none;
  return read_times(rest, stage, minimum, none);
}

int parse_page_text(std::string_view text, roster::PlayerRecord& player,
                    const roster::MinimumTimes& minimum) {
  NoObserver none;
  return parse_text(text, player, minimum, none);
}

PageDetail read_page_details(std::string_view text, roster::PlayerRecord& player,
                             const roster::MinimumTimes& minimum) {
  PageDetail reading;
  DetailObserver observer{&reading};
  parse_text(text, player, minimum, observer);
  return reading;
}

std::string stage_error_message(int stage, std::string_view display_name) {
  std::string message = "Error reading stage '";
  message += roster::stage_names[stage];
  message += "' from ";
  message += display_name;
  message += '.';
  return message;
}

}  // namespace rankgen
