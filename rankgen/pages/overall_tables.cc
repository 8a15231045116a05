#include "rankgen/pages/overall_tables.h"

#include <algorithm>

#include "rankgen/core/time_text.h"
#include "rankgen/pages/page_cells.h"

namespace rankgen {
namespace {

using DifficultyPlacings = std::array<Placing, kDifficulties>;

// The rows of both tables: the first `row_limit` players of `order`, each with its place in
// `overall`, the name cell, the three values of `per_difficulty` and the value of `overall`, every
// value written by write_value.
template <typename WriteValue>
void write_overall_table(PageFile& page, const Standings& standings, const PageOrder& order,
                         int row_limit, DifficultyPlacings PlayerStandings::*per_difficulty,
                         Placing PlayerStandings::*overall, WriteValue write_value) {
  const int rows = std::min(static_cast<int>(order.size()), row_limit);
  for (std::int32_t i :
       std::span<const std::int32_t>(order).first(static_cast<std::size_t>(rows))) {
    const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
    const Placing& total = p.*overall;
    page.at_point().write_int(total.place);
    write_name_cell(page.at_point(), standings.record(i), total.place);
    for (const Placing& value : p.*per_difficulty) write_value(page.at_point(), value.value, false);
    write_value(page.at_point(), total.value, true);
  }
}

}  // namespace

void write_points_table(PageFile& page, const Standings& standings, int row_limit) {
  write_overall_table(page, standings, standings.overall_points_order, row_limit,
                      &PlayerStandings::difficulty_points, &PlayerStandings::overall_points,
                      [](platform::AtomicWriter& out, std::int32_t points, bool sum) {
                        // The sum stands out in bold.
                        if (sum) out.write("<b>");
                        out.write_int(points);
                        if (sum) out.write("</b>");
                      });
}

void write_time_table(PageFile& page, const Standings& standings, int row_limit) {
  write_overall_table(
      page, standings, standings.overall_time_order, row_limit, &PlayerStandings::difficulty_time,
      &PlayerStandings::overall_time,
      [](platform::AtomicWriter& out, std::int32_t time, bool) { write_time_text(out, time); });
}

}  // namespace rankgen
