// The changes page, html/changes.htm, from the template "changes.bak" when the working directory
// has one (a site without it has no changes page). It lists the newest changes of the history,
// newest run first, each run's changes in the order they were found; the first change of a run
// carries the run's date, so that a template can set the runs apart. The points are listed in
// docs/templates.md. Names are written as every page writes them, unescaped.
#ifndef RANKGEN_PAGES_CHANGES_PAGE_H_
#define RANKGEN_PAGES_CHANGES_PAGE_H_

#include <string>
#include <vector>

#include "platform/file_names.h"
#include "rankgen/changes/history.h"
#include "rankgen/core/time_text.h"

namespace rankgen {

/// Changes shown on the changes page and in the feed.
inline constexpr std::size_t kChangesShown = 100;

/// True when the working directory holds the changes page's template.
bool has_changes_template(const platform::WorkDir& dir);

/// Writes html/changes.htm from changes.bak with `entries` (newest first) and the date of `clock`.
/// The page has an expander of its own, whose row section is written once per entry; the complete
/// page joins `pages`, the run's batch, to be put in place with the rest of the site. False, with
/// the one-line message in *err, as for every page (template unreadable or short of points, page
/// not writable). REQUIRES: html exists.
bool write_changes_page(const platform::WorkDir& dir, platform::AtomicBatch& pages,
                        const std::vector<const HistoryEntry*>& entries, const LocalClock& clock,
                        std::string* err);

/// The broken-down local time of an RFC 3339 date and time as the history holds it.
std::tm local_time_of(std::string_view when);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_CHANGES_PAGE_H_
