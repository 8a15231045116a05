// The leaders page, html/leaders.htm from "leaders.bak": the players ranked by the records they
// hold, first one overall list of every record holder, then for each difficulty the players of
// the first five ranks. It ranks the tallies that the elite page counted, so it runs after it.
//
// A record score is 100 times a number of records plus the number of untied records among them:
// more records always win, and for equal records more untied ones. A player has at most 60
// untied records, so the score's quotient by 100 is the records and the remainder the untied.
//
// "leaders.bak" holds a row section of 6 substitution points (the overall list), three of 3 (the
// lists of "Agent", "Secret Agent", "00 Agent") and 1 point for the date stamp.
#ifndef RANKGEN_PAGES_LEADERS_PAGE_H_
#define RANKGEN_PAGES_LEADERS_PAGE_H_

#include <cstdint>
#include <string>

#include "platform/file_names.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/standings/rank_table.h"
#include "rankgen/standings/time_text.h"
#include "roster/player_table.h"

namespace rankgen {

/// The players of this rank or better are in a difficulty's list (ties may make it longer).
inline constexpr std::int32_t kLeadersListRank = 5;

/// Writes the leaders page. False, with the one-line message in *err, when the template is
/// missing or short of substitution points or the page cannot be written; the page then keeps
/// its previous version. REQUIRES: the elite page has counted the records; the expander is idle.
bool write_leaders_page(const roster::PlayerTable& players, TemplateExpander& expander,
                        RankTables& tables, const platform::WorkDir& dir, const LocalClock& clock,
                        std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_LEADERS_PAGE_H_
