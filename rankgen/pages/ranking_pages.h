// All ranking pages of a run, in their fixed order: the twenty stage pages (which award the
// points), the six difficulty pages, the elite page (which counts the records), the second elite
// page and the leaders page (which ranks the records). The order follows the data: each page
// reads only what the pages before it computed.
#ifndef RANKGEN_PAGES_RANKING_PAGES_H_
#define RANKGEN_PAGES_RANKING_PAGES_H_

#include <string>

#include "platform/file_names.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/standings/rank_table.h"
#include "rankgen/standings/time_text.h"
#include "roster/player_table.h"

namespace rankgen {

/// Writes every ranking page into dir/html. False, with the one-line message in *err, at the
/// first page that fails (template missing or short of substitution points, page not writable);
/// that page keeps its previous version and no later page is written. REQUIRES: the stage times
/// are final (intake and invalidation done), html exists, and the expander is idle.
bool write_ranking_pages(roster::PlayerTable& players, TemplateExpander& expander,
                         RankTables& tables, const platform::WorkDir& dir, const LocalClock& clock,
                         std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_RANKING_PAGES_H_
