// The roster page: one row per player, in table order, from the template "roster.bak", whose row
// section holds four substitution points (colour, name, times link, e-mail link).
#ifndef RANKGEN_PAGES_ROSTER_PAGE_H_
#define RANKGEN_PAGES_ROSTER_PAGE_H_

#include <string>

#include "rankgen/pages/page_context.h"

namespace rankgen {

/// Writes html/roster.htm from the standings' player table; a PageWriter.
bool write_roster_page(const Standings& standings, const PageContext& context, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_ROSTER_PAGE_H_
