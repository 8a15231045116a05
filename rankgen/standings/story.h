// What the history tells about the records and about each player, in the plain form the pictures
// of the site draw: for every stage and difficulty the steps by which its record came down, and
// for every player the times that player brought in (new and better times, records). Computed
// once per run from the history files, after the standings, and then only read; the pages take
// from it nothing but what they draw.
//
// Days are whole local dates as the history writes them (the run's date, its hour left out),
// counted from 1970-01-01, so that a drawing is the same whatever the time of day of its runs.
#ifndef RANKGEN_STANDINGS_STORY_H_
#define RANKGEN_STANDINGS_STORY_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "roster/capacities.h"

namespace rankgen {

/// One step of a record: from `day` on, the record was `time`, held by `holders` (display names
/// as the history gives them, in its order). Steps of one stage and difficulty are oldest first.
struct RecordStep {
  std::int32_t day = 0;
  std::string date;  // "2026-12-23"
  std::int32_t time = roster::kNoTime;
  std::vector<std::string> holders;
};

enum class PlayerStepKind { kNewTime, kBetter, kRecord, kSharedRecord };

/// One time a player brought in, as a line of the history tells it.
struct PlayerStep {
  std::int32_t day = 0;
  std::string date;
  int stage = 0;
  int difficulty = 0;
  std::int32_t old_time = roster::kNoTime;  // kNoTime when there was none
  std::int32_t new_time = roster::kNoTime;
  PlayerStepKind kind = PlayerStepKind::kNewTime;
};

struct Story {
  /// [stage][difficulty], oldest first; empty where the history holds no record line.
  std::array<std::array<std::vector<RecordStep>, roster::kDifficultyCount>, roster::kStageCount>
      records;
  /// By player index: that player's steps, oldest first. Empty with no history.
  std::vector<std::vector<PlayerStep>> players;
  /// The first and last day of any record step (both 0 without one): the span every record
  /// chart of the site shares, so that the small charts can be compared at a glance.
  std::int32_t first_record_day = 0;
  std::int32_t last_record_day = 0;
  std::string first_record_date;  // "2026-12-23"
  std::string last_record_date;
};

/// The day of a date "YYYY-MM-DD" (the first ten bytes of `date`) counted from 1970-01-01.
/// REQUIRES: a real date, as the history's reader checks.
std::int32_t day_of_date(std::string_view date);

}  // namespace rankgen

#endif  // RANKGEN_STANDINGS_STORY_H_
