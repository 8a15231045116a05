#include "rankgen/standings/rank_table.h"

#include <algorithm>

namespace rankgen {
namespace {

// The tallies that break ties between equal record scores, in the order they are consulted.
// "Agent" is left out on purpose: records on the hardest difficulties weigh more.
std::array<std::int32_t, 4> record_tiebreak(const RecordTally& p) {
  return {p.untied_count[2], p.untied_count[1], p.record_count[2], p.record_count[1]};
}

// Ranks the first player_count entries by key, then by `tie` (negative when a's player goes first,
// 0 when the two are equal beyond the key), then by display name; entries share a rank when their
// keys and `tie` are equal. Sets player and rank.
template <typename Tie>
void rank_entries(RankTable& table, const roster::PlayerTable& players, Tie tie) {
  const int count = players.player_count();
  for (int i = 0; i < count; ++i) table[i].player = i;
  std::stable_sort(table.begin(), table.begin() + count,
                   [&players, &tie](const RankEntry& a, const RankEntry& b) {
                     if (a.key != b.key) return a.key < b.key;
                     if (int t = tie(a.player, b.player); t != 0) return t < 0;
                     return roster::compare_names(players[a.player].display_name,
                                                  players[b.player].display_name) < 0;
                   });
  int first = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 &&
        (table[i].key != table[i - 1].key || tie(table[i].player, table[i - 1].player) != 0)) {
      first = i;
    }
    table[i].rank = first + 1;
  }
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
  rank_entries(table, players, [](int, int) { return 0; });
  for (int i = 0; i < players.player_count(); ++i) table[i].points = points_for_rank(table[i].rank);
}

void rank_with_record_tiebreak(RankTable& table, const roster::PlayerTable& players,
                               std::span<const RecordTally> tallies) {
  rank_entries(table, players, [tallies](int a, int b) {
    auto ta = record_tiebreak(tallies[static_cast<std::size_t>(a)]);
    auto tb = record_tiebreak(tallies[static_cast<std::size_t>(b)]);
    if (ta == tb) return 0;
    return ta > tb ? -1 : 1;  // larger tallies first
  });
}

}  // namespace rankgen
