// Rank tables: every ranking of the site is one integer key per player, sorted, with a shared rank
// for equal keys (the rank of the first of the run) and, for most rankings, points from a fixed
// scale. The smaller key ranks higher, so values where more is better are stored negated.
//
// The standings are computed with them: one table is filled with the keys of entries 0 to
// player_count - 1 by player index, ranked, and its sorted entries copied into the standings.
//
// Equal keys are ordered by display name, and players whose names compare equal by player index,
// so every ranking is one fixed order: two runs on the same files give the same pages. That order
// of names is taken once per table (NameOrder) and the rankings sort by key and place, so no sort
// compares names.
#ifndef RANKGEN_STANDINGS_RANK_TABLE_H_
#define RANKGEN_STANDINGS_RANK_TABLE_H_

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/requires.h"
#include "roster/capacities.h"
#include "roster/player_table.h"

namespace rankgen {

struct RankEntry {
  std::int32_t key = 0;     // the value ranked; smaller first
  std::int32_t rank = 0;    // shared rank from 1, set by ranking
  std::int32_t points = 0;  // points of the rank, set by rank_with_points only
  std::int32_t player = 0;  // index in the player table, set by ranking
};

/// Room for one entry per possible player, allocated once. Not copyable: a table belongs to the
/// run's RankTables.
class RankTable {
 public:
  RankTable() : entries_(roster::kMaxPlayers) {}
  RankTable(const RankTable&) = delete;
  RankTable& operator=(const RankTable&) = delete;

  /// REQUIRES: 0 <= i < kMaxPlayers.
  RankEntry& operator[](int i) {
    RANKGEN_REQUIRES(i >= 0 && i < roster::kMaxPlayers);
    return entries_[static_cast<std::size_t>(i)];
  }
  const RankEntry& operator[](int i) const {
    RANKGEN_REQUIRES(i >= 0 && i < roster::kMaxPlayers);
    return entries_[static_cast<std::size_t>(i)];
  }

  /// Sets every field of every entry to zero.
  void clear();

  std::vector<RankEntry>::iterator begin() { return entries_.begin(); }

 private:
  std::vector<RankEntry> entries_;
};

/// One player's records per difficulty: best times held, shared or not, and those held alone.
struct RecordTally {
  std::array<std::int32_t, roster::kDifficultyCount> record_count{};
  std::array<std::int32_t, roster::kDifficultyCount> untied_count{};
};

/// Each player's place in display-name order (compare_names; equal names in player-index order).
/// The roster reader leaves the table in that order, and then the places are the indices, found
/// with one pass over the names; any other table is sorted once.
class NameOrder {
 public:
  explicit NameOrder(const roster::PlayerTable& players);
  int player_count() const { return static_cast<int>(place_.size()); }
  /// REQUIRES: 0 <= player < player_count().
  std::int32_t place(int player) const { return place_[static_cast<std::size_t>(player)]; }
  /// The player at `place`. REQUIRES: 0 <= place < player_count().
  std::int32_t player_at(int place) const { return by_place_[static_cast<std::size_t>(place)]; }

 private:
  std::vector<std::int32_t> place_;
  std::vector<std::int32_t> by_place_;
};

/// The points of a shared rank: 100, 97, then 98 - rank down to 1 at rank 97, and 0 from 98 on.
std::int32_t points_for_rank(std::int32_t rank);

/// Ranks the first player_count entries of `table` by key, equal keys ordered by display name
/// (compare_names) and sharing the rank and points of the first of their run. Sets player, rank
/// and points. REQUIRES: the key of player i is in entry i, and player_count <= kMaxPlayers.
void rank_with_points(RankTable& table, const roster::PlayerTable& players);
/// The same with the name order of the players taken before, for a caller that ranks often.
void rank_with_points(RankTable& table, const NameOrder& names);

/// Like rank_with_points, but equal keys are ordered, larger first, by the tallies (tallies[i] of
/// player i) untied_count of "00 Agent", untied_count of "Secret Agent", record_count of
/// "00 Agent", record_count of "Secret Agent", then by display name; entries share a rank only
/// when the key and those four tallies are equal. Sets player and rank; points are left as they
/// were. Same REQUIRES, and one tally per player.
void rank_with_record_tiebreak(RankTable& table, const roster::PlayerTable& players,
                               std::span<const RecordTally> tallies);
void rank_with_record_tiebreak(RankTable& table, const NameOrder& names,
                               std::span<const RecordTally> tallies);

}  // namespace rankgen

#endif  // RANKGEN_STANDINGS_RANK_TABLE_H_
