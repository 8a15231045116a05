// The six standings pages of the difficulties, from the template "diff.bak": per difficulty one
// page by the points of the stage places (html/diffp-N.htm) and one by total time
// (html/difft-N.htm), every player listed with the shared rank.
//
// "diff.bak" holds 4 substitution points before its row section (difficulty name, caption,
// difficulty name, caption), 3 in it (rank, name, value) and 1 after it (the date stamp).
#ifndef RANKGEN_PAGES_DIFFICULTY_PAGES_H_
#define RANKGEN_PAGES_DIFFICULTY_PAGES_H_

#include <string>

#include "rankgen/pages/page_context.h"

namespace rankgen {

/// Writes diffp-1, difft-1, diffp-2, difft-2, diffp-3, difft-3 in that order; a PageWriter.
bool write_difficulty_pages(const Standings& standings, const PageContext& context,
                            std::string* err);

/// The pages write_difficulty_pages writes.
inline constexpr int kDifficultyPageCount = 6;

/// Writes the k-th of those pages alone (0 is diffp-1, 1 difft-1, ...), as
/// write_difficulty_pages does. REQUIRES: 0 <= k < kDifficultyPageCount.
bool write_difficulty_page(const Standings& standings, const PageContext& context, int k,
                           std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_DIFFICULTY_PAGES_H_
