#include "rankgen/standings/rank_table.h"

#include <algorithm>
#include <utility>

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

// Sorts `items` by their high 32 bits, keeping the order of equal ones: least significant digit
// first, 11 bits at a time, passing over a digit that all items share (the high digits of times
// and points are the same for all).
void sort_by_high_half(std::vector<std::uint64_t>& items) {
  constexpr int kBits = 11;
  constexpr std::uint64_t kMask = (1u << kBits) - 1;
  if (items.empty()) return;
  std::vector<std::uint64_t> spare(items.size());
  std::array<std::uint32_t, std::size_t{1} << kBits> start;
  for (int shift = 32; shift < 64; shift += kBits) {
    start.fill(0);
    for (std::uint64_t v : items) ++start[(v >> shift) & kMask];
    if (start[(items[0] >> shift) & kMask] == items.size()) continue;
    std::uint32_t sum = 0;
    for (std::uint32_t& s : start) sum += std::exchange(s, sum);
    for (std::uint64_t v : items) spare[start[(v >> shift) & kMask]++] = v;
    items.swap(spare);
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
    : place_(static_cast<std::size_t>(players.player_count())),
      by_place_(static_cast<std::size_t>(players.player_count())) {
  const int count = players.player_count();
  bool in_order = true;
  for (int i = 1; i < count && in_order; ++i) {
    in_order = roster::compare_names(players[i - 1].display_name, players[i].display_name) <= 0;
  }
  for (int i = 0; i < count; ++i) by_place_[static_cast<std::size_t>(i)] = i;
  if (!in_order) {
    std::stable_sort(
        by_place_.begin(), by_place_.end(), [&players](std::int32_t a, std::int32_t b) {
          return roster::compare_names(players[a].display_name, players[b].display_name) < 0;
        });
  }
  for (int k = 0; k < count; ++k)
    place_[static_cast<std::size_t>(by_place_[static_cast<std::size_t>(k)])] = k;
}

void rank_with_points(RankTable& table, const roster::PlayerTable& players) {
  rank_with_points(table, NameOrder(players));
}

void rank_with_points(RankTable& table, const NameOrder& names) {
  RANKGEN_REQUIRES(names.player_count() <= roster::kMaxPlayers);
  // Each entry's key and name place packed into one integer, the key in the high half and offset
  // so that the unsigned order is the signed one, taken in name order and sorted by key alone
  // with a stable radix sort: no comparison to mispredict. A run ranks a thousand players some
  // ninety times.
  const int count = names.player_count();
  std::vector<std::uint64_t> packed(static_cast<std::size_t>(count));
  for (int place = 0; place < count; ++place) {
    const std::uint32_t key = static_cast<std::uint32_t>(table[names.player_at(place)].key);
    packed[static_cast<std::size_t>(place)] =
        std::uint64_t{key ^ 0x80000000u} << 32 | static_cast<std::uint32_t>(place);
  }
  sort_by_high_half(packed);
  int first = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint64_t p = packed[static_cast<std::size_t>(i)];
    RankEntry& e = table[i];
    e.key = static_cast<std::int32_t>(static_cast<std::uint32_t>(p >> 32) ^ 0x80000000u);
    e.player = names.player_at(static_cast<std::int32_t>(p & 0xFFFFFFFFu));
    if (i > 0 && e.key != table[i - 1].key) first = i;
    e.rank = first + 1;
    e.points = points_for_rank(e.rank);
  }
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
