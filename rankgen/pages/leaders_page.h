// The leaders page, html/leaders.htm from "leaders.bak": the players ranked by the records they
// hold (their record scores), first one overall list of every record holder, then for each
// difficulty the players of the first five ranks.
//
// "leaders.bak" holds a row section of 6 substitution points (the overall list), three of 3 (the
// lists of "Agent", "Secret Agent", "00 Agent") and 1 point for the date stamp.
#ifndef RANKGEN_PAGES_LEADERS_PAGE_H_
#define RANKGEN_PAGES_LEADERS_PAGE_H_

#include <cstdint>
#include <string>

#include "rankgen/pages/page_context.h"

namespace rankgen {

/// The players of this rank or better are in a difficulty's list (ties may make it longer).
inline constexpr std::int32_t kLeadersListRank = 5;

/// Writes the leaders page; a PageWriter.
bool write_leaders_page(const Standings& standings, const PageContext& context, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_LEADERS_PAGE_H_
