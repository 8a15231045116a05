// Pieces that several ranking pages write the same way: the name cell of a ranked player and the
// filling of a rank table's keys by player index.
#ifndef RANKGEN_PAGES_PAGE_CELLS_H_
#define RANKGEN_PAGES_PAGE_CELLS_H_

#include <cstdint>

#include "platform/atomic_writer.h"
#include "rankgen/standings/rank_table.h"
#include "roster/player_table.h"

namespace rankgen {

/// Writes "<font color=\"COLOR\"", then " size=5" when `rank` is 1 (every player sharing the
/// first rank gets it), then ">NAME". The element is left open: the template closes it.
void write_name_cell(platform::AtomicWriter& out, const roster::PlayerRecord& player,
                     std::int32_t rank);

/// Sets the key of entry i of `table` to key_of(player i) for every player, as the rankings
/// require before they sort.
template <typename KeyOf>
void fill_keys(RankTable& table, const roster::PlayerTable& players, KeyOf key_of) {
  for (int i = 0; i < players.player_count(); ++i) table[i].key = key_of(players[i]);
}

}  // namespace rankgen

#endif  // RANKGEN_PAGES_PAGE_CELLS_H_
