/*
 * Fills one template six times, once for each pairing of difficulty and ranking. A page number is
 * split into a difficulty and a Standing, and that Standing then picks the page name, caption,
 * player order and figure, so both rankings share one path. Text goes to the template's
 * substitution points in sequence, so heading, rows and date stamp must be written in that order.
 */
#include "rankgen/pages/difficulty_pages.h"

#include "platform/requires.h"
#include "rankgen/core/page_file.h"
#include "rankgen/pages/page_cells.h"

namespace rankgen {
namespace {

enum class Standing { kPoints, kTime };

// Returns a reference into `standings`, which must outlive its use; `d` counts from 0.
const Placing& standing_of(const Standings& standings, Standing standing, std::int32_t player,
                           int d) {
  const PlayerStandings& p = standings.players[static_cast<std::size_t>(player)];
  return standing == Standing::kPoints ? p.difficulty_points[static_cast<std::size_t>(d)]
                                       : p.difficulty_time[static_cast<std::size_t>(d)];
}

void write_standing_value(platform::AtomicWriter& out, Standing standing, std::int32_t value) {
  if (standing == Standing::kPoints) {
    out.write_int(value);
  } else {
    write_time_text(out, value);
  }
}

void write_heading(PageFile& page, std::string_view difficulty, Standing standing) {
  const std::string_view caption = standing == Standing::kPoints ? "Point" : "Time";
  page.at_point().write(difficulty);
  page.at_point().write(caption);
  page.at_point().write(difficulty);
  page.at_point().write(caption);
}

// The order only sequences the rows; the rank shown is the placing's own, so two players tied for
// the lead both show 1.
void write_standing_rows(PageFile& page, const Standings& standings, Standing standing, int d) {
  const PageOrder& order = standing == Standing::kPoints
                               ? standings.difficulty_points_order[static_cast<std::size_t>(d)]
                               : standings.difficulty_time_order[static_cast<std::size_t>(d)];
  for (std::int32_t p : order) {
    const Placing& placing = standing_of(standings, standing, p, d);
    page.at_point().write_int(placing.place);
    write_name_cell(page.at_point(), standings.record(p), placing.place);
    write_standing_value(page.at_point(), standing, placing.value);
  }
}

bool write_difficulty_page(int d, Standing standing, const Standings& standings,
                           const PageContext& context, std::string* err) {
  // Page names count difficulties from 1, so d = 0 by points gives diffp-1.
  std::string name = standing == Standing::kPoints ? platform::difficulty_points_page_name(d + 1)
                                                   : platform::difficulty_time_page_name(d + 1);
  PageFile page(context, platform::kDifficultyTemplate, std::move(name));
  if (!page.open(err)) return false;
  write_heading(page, roster::difficulty_names[static_cast<std::size_t>(d)], standing);
  write_standing_rows(page, standings, standing, d);
  write_date_stamp(page.at_point(), context.clock);
  return page.finish(err);
}

}  // namespace

bool write_difficulty_pages(const Standings& standings, const PageContext& context,
                            std::string* err) {
  // Stops at the first page that fails; later ones are not attempted.
  for (int k = 0; k < kDifficultyPageCount; ++k) {
    if (!write_difficulty_page(standings, context, k, err)) return false;
  }
  return true;
}

bool write_difficulty_page(const Standings& standings, const PageContext& context, int k,
                           std::string* err) {
  RANKGEN_REQUIRES(k >= 0 && k < kDifficultyPageCount);
  // Even k is points, odd is time: k = 3 gives d = 1 by time, difft-2. The argument types select
  // the file-local overload, so this is no recursion.
  return write_difficulty_page(k / 2, k % 2 == 0 ? Standing::kPoints : Standing::kTime, standings,
                               context, err);
}

}  // namespace rankgen
