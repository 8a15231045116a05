// The records' story, html/records.htm, made only when the working directory holds its template
// "records.bak": for every stage and difficulty the record as the standings give it, in words,
// and the steps by which it came down as the history tells them, drawn as a small step chart
// (rankgen/pages/charts.h) with a table of the same steps beside it. docs/templates.md lists
// its values in order.
#ifndef RANKGEN_PAGES_RECORDS_PAGE_H_
#define RANKGEN_PAGES_RECORDS_PAGE_H_

#include <string>

#include "rankgen/pages/page_context.h"

namespace rankgen {

/// Writes html/records.htm when "records.bak" exists; a PageWriter. Writes nothing without the
/// template.
bool write_records_page(const Standings& standings, const PageContext& context, std::string* err);

/// The record of stage s on difficulty d in words, from the standings: "The record is 0:53, held
/// by NAME." or "..., shared by NAME, NAME and NAME.", names as every page writes them; "No
/// record yet: nobody has a time below 20:00." where nobody has one.
std::string record_words(const Standings& standings, int s, int d);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_RECORDS_PAGE_H_
