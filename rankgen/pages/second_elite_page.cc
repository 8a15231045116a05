#include "rankgen/pages/second_elite_page.h"

#include "rankgen/core/page_file.h"
#include "rankgen/pages/overall_tables.h"

namespace rankgen {

bool write_second_elite_page(const roster::PlayerTable& players, TemplateExpander& expander,
                             RankTables& tables, const platform::WorkDir& dir,
                             const LocalClock& clock, std::string* err) {
  PageFile page(expander, dir, platform::kSecondEliteTemplate, platform::second_elite_page_name());
  if (!page.open(err)) return false;
  write_points_table(page, players, tables.page_table, players.player_count());
  write_time_table(page, players, tables.page_table, players.player_count());
  write_date_stamp(page.at_point(), clock);
  return page.finish(err);
}

}  // namespace rankgen
