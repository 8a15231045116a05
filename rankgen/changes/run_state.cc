/*
 * Writes a run's state as text, reads such text back and looks up players by page id. The text is
 * a signature line with the run number, then the change lines, then the player lines. The reader
 * takes no other order and fills a state of its own, which reaches the caller only once the whole
 * text has parsed. Writer and reader share the keys and the order, so they must change together.
 */
#include "rankgen/changes/run_state.h"

#include <charconv>

namespace rankgen {
namespace {

constexpr std::string_view kRunField = " run=";
constexpr std::string_view kChangeKey = "change\t";
constexpr std::string_view kPlayerKey = "player\t";
constexpr std::string_view kNoTimes = "none";

// Digits only, without a sign or leading blank, into *value; false beyond `most`.
template <typename T>
bool read_number(std::string_view text, T most, T* value) {
  // The largest 64-bit number has twenty digits; longer text is refused even when the excess is
  // leading zeros.
  if (text.empty() || text.size() > 20) return false;
  T n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const T digit = static_cast<T>(c - '0');
    // Tested before multiplying, so that n can neither pass `most` nor overflow: with `most` at
    // 1000000 and n at 100000, a digit 0 passes (100000 is not above 100000) and a digit 1 fails
    // (100000 is above 99999).
    if (n > (most - digit) / 10) return false;
    n = n * 10 + digit;
  }
  *value = n;
  return true;
}

bool read_times(std::string_view text, StageGrid* times) {
  std::size_t at = 0;
  for (int s = 0; s < roster::kStageCount; ++s) {
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      const bool last = s == roster::kStageCount - 1 && d == roster::kDifficultyCount - 1;
      // The last number takes all that is left, so a time too many leaves a blank inside it, which
      // read_number refuses.
      const std::size_t end = last ? text.size() : text.find(' ', at);
      if (end == std::string_view::npos || end < at) return false;
      if (!read_number(text.substr(at, end - at), roster::kLongestSavedTime, &(*times)[s][d])) {
        return false;
      }
      at = end + 1;
    }
  }
  return true;
}

}  // namespace

std::string format_run_state(const RunState& state) {
  std::string text(kStateSignature);
  text += kRunField;
  text += std::to_string(state.run);
  text += '\n';
  for (const std::string& line : state.pending) {
    text += kChangeKey;
    text += line;
    text += '\n';
  }
  text.reserve(text.size() + state.players.size() * (16 + 60 * 5));
  for (const PlayerBefore& p : state.players) {
    text += kPlayerKey;
    text += p.page_id;
    text += '\t';
    if (!p.has_times) {
      text += kNoTimes;
    } else {
      char number[16];
      for (int s = 0; s < roster::kStageCount; ++s) {
        for (int d = 0; d < roster::kDifficultyCount; ++d) {
          if (s != 0 || d != 0) text += ' ';
          const auto done = std::to_chars(number, number + sizeof number, p.times[s][d]);
          text.append(number, done.ptr);
        }
      }
    }
    text += '\n';
  }
  return text;
}

bool parse_run_state(std::string_view text, RunState* out, std::string* why) {
  RunState state;
  std::size_t number = 0;
  const auto fail = [&](std::string_view what) {
    *why = "line " + std::to_string(number) + ": " + std::string(what);
    return false;
  };
  bool players_begun = false;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    // A text cut short could otherwise pass for a whole one, as run=12 cut to run=1.
    if (end == std::string_view::npos) return fail("the file ends inside the line");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (number == 1) {
      const std::string_view head = line.substr(0, kStateSignature.size() + kRunField.size());
      // This test must come first: it turns away a line shorter than the signature, for which the
      // second substr would throw.
      if (head.substr(0, kStateSignature.size()) != kStateSignature ||
          head.substr(kStateSignature.size()) != kRunField ||
          !read_number(line.substr(head.size()), UINT64_MAX, &state.run)) {
        return fail("not a run state (the first line must be \"" + std::string(kStateSignature) +
                    " run=N\")");
      }
    } else if (line.starts_with(kChangeKey)) {
      if (players_begun) return fail("a change after the players");
      state.pending.emplace_back(line.substr(kChangeKey.size()));
    } else if (line.starts_with(kPlayerKey)) {
      players_begun = true;
      const std::string_view rest = line.substr(kPlayerKey.size());
      const std::size_t tab = rest.find('\t');
      if (tab == 0 || tab == std::string_view::npos) return fail("no page id and times");
      PlayerBefore p;
      p.page_id = std::string(rest.substr(0, tab));
      const std::string_view times = rest.substr(tab + 1);
      p.has_times = times != kNoTimes;
      if (p.has_times && !read_times(times, &p.times)) return fail("not sixty times");
      state.players.push_back(std::move(p));
    } else {
      return fail("neither a change nor a player");
    }
  }
  if (number == 0) {
    number = 1;
    return fail("the file is empty");
  }
  *out = std::move(state);
  return true;
}

// Keys and values both point into state.players, so that vector must not change while the index is
// used. Of two players with one page id, the first is kept.
PlayerIndex::PlayerIndex(const RunState& state) {
  players_.reserve(state.players.size());
  for (const PlayerBefore& p : state.players) players_.emplace(p.page_id, &p);
}

const PlayerBefore* PlayerIndex::find(std::string_view page_id) const {
  const auto it = players_.find(page_id);
  return it == players_.end() ? nullptr : it->second;
}

}  // namespace rankgen
