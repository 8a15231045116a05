// The second elite page, html/elite2.htm from "elite2.bak": the elite page's two overall tables
// (points and time, summed over the three difficulties) for every player instead of the first
// hundred. Its template holds a row section of 6 substitution points per table and 1 point for
// the date stamp; each table has one row per player, the number of passes a row section gives by
// itself.
#ifndef RANKGEN_PAGES_SECOND_ELITE_PAGE_H_
#define RANKGEN_PAGES_SECOND_ELITE_PAGE_H_

#include <string>

#include "rankgen/pages/page_context.h"

namespace rankgen {

/// Writes the second elite page; a PageWriter.
bool write_second_elite_page(const Standings& standings, const PageContext& context,
                             std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_SECOND_ELITE_PAGE_H_
