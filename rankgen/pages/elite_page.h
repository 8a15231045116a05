// The elite page, html/elite.htm from "elite.bak": for every stage and difficulty the best time of
// all players and everybody who holds it, the sums of the best times, the list of record
// holders, and the first hundred rows of the two overall tables (points and time).
//
// It is also where the records are counted: record_count, untied_count and holds_record of every
// player exist nowhere else, and the leaders page ranks them, so this page runs before it.
//
// "elite.bak" holds, in order: 60 single substitution points (the record cells, stage by stage,
// each with "Agent", "Secret Agent", "00 Agent"; the stage names are the template's own text),
// 3 best time sums, 1 grand sum, a row section of 1 point (one record holder per pass), two row
// sections of 6 points (the points table, the time table), and 1 for the date stamp.
#ifndef RANKGEN_PAGES_ELITE_PAGE_H_
#define RANKGEN_PAGES_ELITE_PAGE_H_

#include <string>

#include "platform/file_names.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/standings/rank_table.h"
#include "rankgen/standings/time_text.h"
#include "roster/player_table.h"

namespace rankgen {

/// Rows of each overall table on the elite page; the row after the cut is left out even when it
/// shares the hundredth row's rank.
inline constexpr int kEliteTableRows = 100;

/// Counts every player's records (from zero) and writes the elite page. False, with the one-line
/// message in *err, when the template is missing or short of substitution points or the page
/// cannot be written; the page then keeps its previous version. REQUIRES: the stage pages have
/// set points_total; the expander is idle.
bool write_elite_page(roster::PlayerTable& players, TemplateExpander& expander, RankTables& tables,
                      const platform::WorkDir& dir, const LocalClock& clock, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_ELITE_PAGE_H_
