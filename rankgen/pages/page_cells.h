// Pieces that several ranking pages write the same way: the name cell of a ranked player.
#ifndef RANKGEN_PAGES_PAGE_CELLS_H_
#define RANKGEN_PAGES_PAGE_CELLS_H_

#include <cstdint>

#include "platform/atomic_writer.h"
#include "roster/player_table.h"

namespace rankgen {

/// Writes "<font color=\"COLOR\"", then " size=5" when `rank` is 1 (every player sharing the
/// first rank gets it), then ">NAME". The element is left open: the template closes it.
void write_name_cell(platform::AtomicWriter& out, const roster::PlayerRecord& player,
                     std::int32_t rank);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_PAGE_CELLS_H_
