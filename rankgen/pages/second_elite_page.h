// The second elite page, html/elite2.htm from "elite2.bak": the elite page's two overall tables
// (points and time, summed over the three difficulties) for every player instead of the first
// hundred. Its template holds a row section of 6 substitution points per table and 1 point for
// the date stamp; each table has one row per player, the number of passes a row section gives by
// itself.
#ifndef RANKGEN_PAGES_SECOND_ELITE_PAGE_H_
#define RANKGEN_PAGES_SECOND_ELITE_PAGE_H_

#include <string>

#include "platform/file_names.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/standings/rank_table.h"
#include "rankgen/standings/time_text.h"
#include "roster/player_table.h"

namespace rankgen {

/// Writes the second elite page. False, with the one-line message in *err, when the template is
/// missing or short of substitution points or the page cannot be written; the page then keeps
/// its previous version. REQUIRES: the stage pages have set points_total; the expander is idle.
bool write_second_elite_page(const roster::PlayerTable& players, TemplateExpander& expander,
                             RankTables& tables, const platform::WorkDir& dir,
                             const LocalClock& clock, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_SECOND_ELITE_PAGE_H_
