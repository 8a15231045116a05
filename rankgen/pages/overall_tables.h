// The two overall tables that the elite pages share: players ranked by their points and by their
// total time, each summed over the three difficulties. The elite page shows the first hundred
// rows of each, the second elite page every player.
#ifndef RANKGEN_PAGES_OVERALL_TABLES_H_
#define RANKGEN_PAGES_OVERALL_TABLES_H_

#include "rankgen/core/page_file.h"
#include "rankgen/standings/standings.h"

namespace rankgen {

/// Writes the first `row_limit` rows (at most every player) of the ranking by summed points, six
/// substitution points each: place, name cell, the points of the three difficulties, and their
/// sum in bold.
void write_points_table(PageFile& page, const Standings& standings, int row_limit);

/// Writes the first `row_limit` rows (at most every player) of the ranking by summed total time,
/// six substitution points each: place, name cell, the total times of the three difficulties,
/// and their sum.
void write_time_table(PageFile& page, const Standings& standings, int row_limit);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_OVERALL_TABLES_H_
