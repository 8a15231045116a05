#include "rankgen/pages/page_cells.h"

namespace rankgen {

void write_name_cell(platform::AtomicWriter& out, const roster::PlayerRecord& player,
                     std::int32_t rank) {
  out.write("<font color=\"");
  out.write(player.color);
  out.put('"');
  if (rank == 1) out.write(" size=5");
  out.put('>');
  out.write(player.display_name);
}

}  // namespace rankgen
