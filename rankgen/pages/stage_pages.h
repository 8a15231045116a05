// The twenty stage pages, html/stage1.htm to html/stage20.htm, from the template "stage.bak".
// A stage page ranks every player on the stage on each difficulty and lists the players with the
// most points on the stage over all three difficulties. Writing them is also where the points of
// the whole site are awarded: each place's points are added to the player's points_total of the
// difficulty, which the standings and elite pages then read.
//
// "stage.bak" holds 3 substitution points before its row section (the stage name twice, the top
// list), 6 in it (name and result on each difficulty) and 1 after it (the date stamp).
#ifndef RANKGEN_PAGES_STAGE_PAGES_H_
#define RANKGEN_PAGES_STAGE_PAGES_H_

#include <string>

#include "platform/file_names.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/standings/rank_table.h"
#include "rankgen/standings/time_text.h"
#include "roster/player_table.h"

namespace rankgen {

/// Writes the stage pages in stage order and sets every player's points_total (from zero, so the
/// result does not depend on what the table held before). False, with the one-line message in
/// *err, at the first page whose template is missing or short of substitution points or which
/// cannot be written; that page keeps its previous version and no later page is written.
/// REQUIRES: the stage times are final and the expander is idle.
bool write_stage_pages(roster::PlayerTable& players, TemplateExpander& expander, RankTables& tables,
                       const platform::WorkDir& dir, const LocalClock& clock, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_STAGE_PAGES_H_
