// What every page writer is handed besides the standings: where its pages go (PageOutput: the
// run's template expander, idle between pages; the working directory whose templates it reads and
// whose html/ it writes; the batch that holds the run's complete pages until the whole site is),
// the clock of the date stamps and the story the pictures draw. The run owns all of them; a
// writer keeps none of them.
//
// Every page writer has one shape, PageWriter: it reads the standings and writes its page or
// pages, each through a PageFile made from the context. False, with the one-line message in
// *err, at the first page whose template is missing or short of substitution points or which
// cannot be written; no later page of the writer is written, and the run then stops without
// putting any page in place.
#ifndef RANKGEN_PAGES_PAGE_CONTEXT_H_
#define RANKGEN_PAGES_PAGE_CONTEXT_H_

#include <string>

#include "platform/file_names.h"
#include "rankgen/core/page_file.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/core/time_text.h"
#include "rankgen/standings/standings.h"
#include "rankgen/standings/story.h"

namespace rankgen {

struct PageContext : PageOutput {
  const LocalClock& clock;
  /// What the history tells, for the pictures; null when the run has not read it (no page of
  /// the site draws one), which draws every story as empty.
  const Story* story = nullptr;
};

using PageWriter = bool (*)(const Standings& standings, const PageContext& context,
                            std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_PAGE_CONTEXT_H_
