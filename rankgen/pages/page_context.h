// What every page writer is handed besides the standings: the run's template expander (idle
// between pages), the working directory whose templates it reads and whose html/ it writes, and
// the clock of the date stamps. The run owns all three; a writer keeps none of them.
//
// Every page writer has one shape, PageWriter: it reads the standings and writes its page or
// pages. False, with the one-line message in *err, at the first page whose template is missing
// or short of substitution points or which cannot be written; that page keeps its previous
// version and no later page of the writer is written.
#ifndef RANKGEN_PAGES_PAGE_CONTEXT_H_
#define RANKGEN_PAGES_PAGE_CONTEXT_H_

#include <string>

#include "platform/file_names.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/standings/standings.h"
#include "rankgen/standings/time_text.h"

namespace rankgen {

struct PageContext {
  TemplateExpander& expander;
  const platform::WorkDir& dir;
  const LocalClock& clock;
};

using PageWriter = bool (*)(const Standings& standings, const PageContext& context,
                            std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_PAGE_CONTEXT_H_
