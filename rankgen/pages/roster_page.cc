/*
 * Fills the roster template with four values per player, in table order.
 */
#include "rankgen/pages/roster_page.h"

#include "rankgen/core/page_file.h"
#include "rankgen/pages/page_cells.h"

namespace rankgen {

bool write_roster_page(const Standings& standings, const PageContext& context, std::string* err) {
  PageFile page(context, platform::kRosterTemplate, platform::roster_page_name());
  if (!page.open(err)) return false;
  for (const roster::PlayerRecord& player : standings.table->records) {
    // Each write takes the next substitution point, so these four calls must keep the template's
    // column order.
    page.at_point().write(player.color);
    page.at_point().write(player.display_name);
    write_times_link(page.at_point(), player);
    write_email_link(page.at_point(), player);
  }
  return page.finish(err);
}

}  // namespace rankgen
