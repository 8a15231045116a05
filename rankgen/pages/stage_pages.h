// The twenty stage pages, html/stage1.htm to html/stage20.htm, from the template "stage.bak".
// A stage page lists every player on the stage by place on each difficulty, and the players with
// the most points on the stage over all three difficulties.
//
// "stage.bak" holds 3 substitution points before its row section (the stage name twice, the top
// list), 6 in it (name and result on each difficulty) and 1 after it (the date stamp).
#ifndef RANKGEN_PAGES_STAGE_PAGES_H_
#define RANKGEN_PAGES_STAGE_PAGES_H_

#include <string>

#include "rankgen/pages/page_context.h"

namespace rankgen {

/// Writes the stage pages in stage order; a PageWriter.
bool write_stage_pages(const Standings& standings, const PageContext& context, std::string* err);

/// Writes the page of stage s + 1 alone, as write_stage_pages does. REQUIRES: 0 <= s < 20.
bool write_stage_page(const Standings& standings, const PageContext& context, int s,
                      std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_STAGE_PAGES_H_
