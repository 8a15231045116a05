// All pages of a run, in their fixed order: the roster page, the twenty stage pages, the six
// difficulty pages, the elite page, the second elite page and the leaders page, then, when their
// templates exist, the player pages, the players' index and the records' story. Each reads only the
// standings, so the order is the site's, not the data's.
#ifndef RANKGEN_PAGES_RANKING_PAGES_H_
#define RANKGEN_PAGES_RANKING_PAGES_H_

#include <span>
#include <string>

#include "rankgen/pages/page_context.h"

namespace rankgen {

/// The page writers in the order a run calls them. A new page is a new PageWriter added here.
std::span<const PageWriter> site_pages();

/// Calls every writer of site_pages() in order. False, with the one-line message in *err, at the
/// first page that fails; that page keeps its previous version and no later page is written.
/// REQUIRES: html exists, and the expander is idle.
bool write_site_pages(const Standings& standings, const PageContext& context, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_RANKING_PAGES_H_
