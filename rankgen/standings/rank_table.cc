#include "rankgen/standings/rank_table.h"

#include <algorithm>

namespace rankgen {
namespace {

// The tallies that break ties between equal record scores, in the order they are consulted.
// "Agent" is left out on purpose: records on the hardest difficulties weigh more.
std::array<std::int32_t, 4> record_tiebreak(const RecordTally& p) {
  return {p.untied_count[2], p.untied_count[1], p.record_count[2], p.record_count[1]};
}

// Ranks the first names.player_count() entries by key, then by `tie` (negative when a's player
// goes first, 0 when the two are equal beyond the key), then by name order; entries share a rank
// when their keys and `tie` are equal. Sets player and rank. Every entry has a place of its own in
// the name order, so the order is total and an unstable sort gives it.
template <typename Tie>
void rank_entries(RankTable& table, const NameOrder& names, Tie tie) {
  const int count = names.player_count();
  for (int i = 0; i < count; ++i) table[i].player = i;
  std::sort(table.begin(), table.begin() + count,
            [&names, &tie](const RankEntry& a, const RankEntry& b) {
              if (a.key != b.key) return a.key < b.key;
              if (int t = tie(a.player, b.player); t != 0) return t < 0;
              return names.place(a.player) < names.place(b.player);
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

NameOrder::NameOrder(const roster::PlayerTable& players)
    : place_(static_cast<std::size_t>(players.player_count())) {
  const int count = players.player_count();
  bool in_order = true;
  for (int i = 1; i < count && in_order; ++i) {
    in_order = roster::compare_names(players[i - 1].display_name, players[i].display_name) <= 0;
  }
  std::vector<std::int32_t> by_name(place_.size());
  for (int i = 0; i < count; ++i) by_name[static_cast<std::size_t>(i)] = i;
  if (!in_order) {
    std::stable_sort(by_name.begin(), by_name.end(), [&players](std::int32_t a, std::int32_t b) {
      return roster::compare_names(players[a].display_name, players[b].display_name) < 0;
    });
  }
  for (int k = 0; k < count; ++k)
    place_[static_cast<std::size_t>(by_name[static_cast<std::size_t>(k)])] = k;
}

void rank_with_points(RankTable& table, const roster::PlayerTable& players) {
  rank_with_points(table, NameOrder(players));
}

void rank_with_points(RankTable& table, const NameOrder& names) {
  RANKGEN_REQUIRES(names.player_count() <= roster::kMaxPlayers);
  rank_entries(table, names, [](int, int) { return 0; });
  for (int i = 0; i < names.player_count(); ++i) table[i].points = points_for_rank(table[i].rank);
}

void rank_with_record_tiebreak(RankTable& table, const roster::PlayerTable& players,
                               std::span<const RecordTally> tallies) {
  rank_with_record_tiebreak(table, NameOrder(players), tallies);
}

void rank_with_record_tiebreak(RankTable& table, const NameOrder& names,
                               std::span<const RecordTally> tallies) {
  rank_entries(table, names, [tallies](int a, int b) {
    auto ta = record_tiebreak(tallies[static_cast<std::size_t>(a)]);
    auto tb = record_tiebreak(tallies[static_cast<std::size_t>(b)]);
    if (ta == tb) return 0;
    return ta > tb ? -1 : 1;  // larger tallies first
  });
}

}  // namespace rankgen
