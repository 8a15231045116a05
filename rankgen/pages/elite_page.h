// The elite page, html/elite.htm from "elite.bak": for every stage and difficulty the best time of
// all players and everybody who holds it, the sums of the best times, the list of record
// holders, and the first hundred rows of the two overall tables (points and time).
//
// "elite.bak" holds, in order: 60 single substitution points (the record cells, stage by stage,
// each with "Agent", "Secret Agent", "00 Agent"; the stage names are the template's own text),
// 3 best time sums, 1 grand sum, a row section of 1 point (one record holder per pass), two row
// sections of 6 points (the points table, the time table), and 1 for the date stamp.
#ifndef RANKGEN_PAGES_ELITE_PAGE_H_
#define RANKGEN_PAGES_ELITE_PAGE_H_

#include <string>

#include "rankgen/pages/page_context.h"

namespace rankgen {

/// Rows of each overall table on the elite page; the row after the cut is left out even when it
/// shares the hundredth row's rank.
inline constexpr int kEliteTableRows = 100;

/// Writes the elite page; a PageWriter.
bool write_elite_page(const Standings& standings, const PageContext& context, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_ELITE_PAGE_H_
