#include "rankgen/pages/overall_tables.h"

#include <algorithm>

#include "rankgen/pages/page_cells.h"
#include "rankgen/standings/time_text.h"

namespace rankgen {
namespace {

std::span<const std::int32_t> first_rows(const PageOrder& order, int row_limit) {
  return std::span<const std::int32_t>(order).first(
      static_cast<std::size_t>(std::min(static_cast<int>(order.size()), row_limit)));
}

}  // namespace

void write_points_table(PageFile& page, const Standings& standings, int row_limit) {
  for (std::int32_t i : first_rows(standings.overall_points_order, row_limit)) {
    const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
    page.at_point().write_int(p.overall_points.place);
    write_name_cell(page.at_point(), standings.record(i), p.overall_points.place);
    for (const Placing& points : p.difficulty_points) page.at_point().write_int(points.value);
    platform::AtomicWriter& out = page.at_point();
    out.write("<b>");
    out.write_int(p.overall_points.value);
    out.write("</b>");
  }
}

void write_time_table(PageFile& page, const Standings& standings, int row_limit) {
  for (std::int32_t i : first_rows(standings.overall_time_order, row_limit)) {
    const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
    page.at_point().write_int(p.overall_time.place);
    write_name_cell(page.at_point(), standings.record(i), p.overall_time.place);
    for (const Placing& time : p.difficulty_time) write_time_text(page.at_point(), time.value);
    write_time_text(page.at_point(), p.overall_time.value);
  }
}

}  // namespace rankgen
