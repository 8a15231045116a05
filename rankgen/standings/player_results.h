// Every player's results as the player pages and the exports show them: per stage and
// difficulty the time with its place and points, the totals with their places, and the records.
// Built once from the final standings; the writers only lay it out.
#ifndef RANKGEN_STANDINGS_PLAYER_RESULTS_H_
#define RANKGEN_STANDINGS_PLAYER_RESULTS_H_

#include <array>
#include <cstdint>
#include <vector>

#include "roster/capacities.h"
#include "roster/player_table.h"

namespace rankgen {

/// A shared rank: `tied` when another player has the same one.
struct Place {
  std::int32_t rank = 0;
  bool tied = false;
};

enum class RecordMark { kNone, kShared, kUntied };

struct StageResult {
  std::int32_t time = roster::kNoTime;  // kNoTime for no time
  Place place;
  std::int32_t points = 0;
  RecordMark record = RecordMark::kNone;
};

struct Total {
  std::int32_t value = 0;
  Place place;
};

struct DifficultyResult {
  std::array<StageResult, roster::kStageCount> stages;
  Total points;
  Total time;
  std::int32_t records = 0;
  std::int32_t untied_records = 0;
};

struct PlayerResult {
  std::array<DifficultyResult, roster::kDifficultyCount> difficulty;
  Total points;  // over all three difficulties
  Total time;
  std::int32_t records = 0;
  std::int32_t untied_records = 0;
};

/// The record of one stage and difficulty: the best time of all players (kNoTime when nobody has
/// a time below it) and its holders by player index, in table order.
struct StageRecord {
  std::int32_t time = roster::kNoTime;
  std::vector<int> holders;
};

struct PlayerResults {
  /// One per player, by player index.
  std::vector<PlayerResult> players;
  /// Index kDifficultyCount * stage + difficulty; empty without players.
  std::vector<StageRecord> records;
};

/// Computes the results of every player. REQUIRES: the stage times are final.
PlayerResults compute_player_results(const roster::PlayerTable& players);

}  // namespace rankgen

#endif  // RANKGEN_STANDINGS_PLAYER_RESULTS_H_
