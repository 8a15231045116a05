// The six standings pages of the difficulties, from the template "diff.bak": per difficulty one
// page by the points the stage pages awarded (html/diffp-N.htm) and one by total time
// (html/difft-N.htm), every player listed with the shared rank.
//
// "diff.bak" holds 4 substitution points before its row section (difficulty name, caption,
// difficulty name, caption), 3 in it (rank, name, value) and 1 after it (the date stamp).
#ifndef RANKGEN_PAGES_DIFFICULTY_PAGES_H_
#define RANKGEN_PAGES_DIFFICULTY_PAGES_H_

#include <string>

#include "platform/file_names.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/standings/rank_table.h"
#include "rankgen/standings/time_text.h"
#include "roster/player_table.h"

namespace rankgen {

/// Writes diffp-1, difft-1, diffp-2, difft-2, diffp-3, difft-3 in that order. False, with the
/// one-line message in *err, at the first page whose template is missing or short of
/// substitution points or which cannot be written; that page keeps its previous version and no
/// later page is written. REQUIRES: the stage pages have set points_total; the expander is idle.
bool write_difficulty_pages(const roster::PlayerTable& players, TemplateExpander& expander,
                            RankTables& tables, const platform::WorkDir& dir,
                            const LocalClock& clock, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_DIFFICULTY_PAGES_H_
