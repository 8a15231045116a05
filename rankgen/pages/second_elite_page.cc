/*
 * Fills one template with the points table, the time table and the date stamp, an order fixed by
 * the template's points.
 */
#include "rankgen/pages/second_elite_page.h"

#include "rankgen/core/page_file.h"
#include "rankgen/pages/overall_tables.h"

namespace rankgen {

bool write_second_elite_page(const Standings& standings, const PageContext& context,
                             std::string* err) {
  PageFile page(context, platform::kSecondEliteTemplate, platform::second_elite_page_name());
  if (!page.open(err)) return false;
  // With the player count as limit, 150 players give 150 rows per table.
  write_points_table(page, standings, standings.player_count);
  write_time_table(page, standings, standings.player_count);
  write_date_stamp(page.at_point(), context.clock);
  return page.finish(err);
}

}  // namespace rankgen
