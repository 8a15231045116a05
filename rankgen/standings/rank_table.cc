#include "rankgen/standings/rank_table.h"

#include <algorithm>

namespace rankgen {
namespace {

// The tallies that break ties between equal record scores, in the order they are consulted.
// "Agent" is left out on purpose: records on the hardest difficulties weigh more.
std::array<std::int32_t, 4> record_tiebreak(const RecordTally& p) {
  return {p.untied_count[2], p.untied_count[1], p.record_count[2], p.record_count[1]};
}

void number_players(RankTable& table, int count) {
  for (int i = 0; i < count; ++i) table[i].player = i;
}

}  // namespace

void RankTable::clear() { std::fill(entries_.begin(), entries_.end(), RankEntry{}); }

std::int32_t points_for_rank(std::int32_t rank) {
  if (rank == 1) return 100;
  if (rank == 2) return 97;
  if (rank <= 97) return 98 - rank;
  return 0;
}

void rank_with_points(RankTable& table, const roster::PlayerTable& players) {
  const int count = players.player_count();
  number_players(table, count);
  std::stable_sort(table.begin(), table.begin() + count,
                   [&players](const RankEntry& a, const RankEntry& b) {
                     if (a.key != b.key) return a.key < b.key;
                     return roster::compare_names(players[a.player].display_name,
                                                  players[b.player].display_name) < 0;
                   });
  int first = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && table[i].key != table[i - 1].key) first = i;
    table[i].rank = first + 1;
    table[i].points = points_for_rank(first + 1);
  }
}

void rank_with_record_tiebreak(RankTable& table, const roster::PlayerTable& players,
                               std::span<const RecordTally> tallies) {
  const int count = players.player_count();
  number_players(table, count);
  std::stable_sort(table.begin(), table.begin() + count,
                   [&players, tallies](const RankEntry& a, const RankEntry& b) {
                     if (a.key != b.key) return a.key < b.key;
                     auto ta = record_tiebreak(tallies[static_cast<std::size_t>(a.player)]);
                     auto tb = record_tiebreak(tallies[static_cast<std::size_t>(b.player)]);
                     if (ta != tb) return ta > tb;  // larger tallies first
                     return roster::compare_names(players[a.player].display_name,
                                                  players[b.player].display_name) < 0;
                   });
  int first = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && (table[i].key != table[i - 1].key ||
                  record_tiebreak(tallies[static_cast<std::size_t>(table[i].player)]) !=
                      record_tiebreak(tallies[static_cast<std::size_t>(table[i - 1].player)]))) {
      first = i;
    }
    table[i].rank = first + 1;
  }
}

}  // namespace rankgen
