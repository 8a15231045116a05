// All pages of a run, in their fixed order: the roster page, the twenty stage pages, the six
// difficulty pages, the elite page, the second elite page and the leaders page, then, when their
// templates exist, the player pages, the players' index and the records' story. Each reads only the
// standings, so the order is the site's, not the data's.
//
// The pages are also given as parts (site_parts()): each part is one writer's pages, and each of
// its pages can be made alone, so that a run may render them on several threads at once and
// still take them into its batch in this order.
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

/// One writer's pages, each made alone: calling prepare (when set) and then write for k = 0 to
/// count - 1, stopping at the first that fails, does what the writer does. A page needs nothing
/// of another, so the pages of a part, and the parts, may be written at once on several threads,
/// each with its own expander and batch. REQUIRES (write): prepare has succeeded.
struct SitePart {
  /// How many pages the part has for these standings; 0 when it writes nothing.
  int (*count)(const Standings& standings, const platform::WorkDir& dir);
  /// What must be done once before its pages (making their folder), or null; it may have been
  /// done already, and doing it again changes nothing. False, with the one-line message in
  /// *err, when it fails; the part then writes nothing.
  bool (*prepare)(const PageContext& context, std::string* err);
  /// With prepare: true when prepare has nothing to do now (its folder exists), so that a page
  /// need not wait for the pages before it to be made first.
  bool (*prepared)(const platform::WorkDir& dir);
  bool (*write)(const Standings& standings, const PageContext& context, int k, std::string* err);
  /// True when its pages draw the story (context.story); the others never read it, so that they
  /// may be made while the story is still being told.
  bool reads_story;
};

/// The parts of site_pages(), in the same order.
std::span<const SitePart> site_parts();

}  // namespace rankgen

#endif  // RANKGEN_PAGES_RANKING_PAGES_H_
