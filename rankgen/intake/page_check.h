// What the run would make of one player's page, found without writing anything: whether the page
// reads well and, when it does not, why (no page, an empty one, no table, the stage that is
// missing and where the rows stopped); readings that the parser accepts but a person would doubt
// (a time under 10 seconds, a time that counts as none, a cell holding several times, a row with
// more numbers than it uses, a second times table that is never read); and, in a moderator's
// page, every mark with the players it voids and every comment that nearly is a mark.
//
// The page goes through the run's own scanner and parser, so a verdict here is the run's verdict.
// Each finding names the file and, where there is one, the line of the page file that it is about.
#ifndef RANKGEN_INTAKE_PAGE_CHECK_H_
#define RANKGEN_INTAKE_PAGE_CHECK_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_names.h"
#include "rankgen/intake/page_scanner.h"
#include "rankgen/intake/page_text.h"
#include "roster/player_table.h"

namespace rankgen {

struct Finding {
  enum class Kind {
    kFailed,    // the page does not read; the run reports FAILED and takes the saved times
    kUnused,    // the page of a player without address does not read; the saved times are used
    kStop,      // the run would stop here
    kDoubt,     // the reading is taken but a person would doubt it
    kMark,      // a moderator's mark, and whom it voids
    kNearMiss,  // a comment that reads as a mark to a person but is none, or names nobody
    kNew,       // a player new to the site without saved times: the run gives them none
  };
  Kind kind = Kind::kDoubt;
  std::string file;  // relative to the working directory, as lc/ID.htm
  int line = 0;      // 1 for the file's first line; 0 when the finding is about no line
  std::string text;  // one line without line feed
};

/// A page's text as every file is read (carriage returns dropped, ended at a Ctrl-Z byte).
struct PageSource {
  bool opened = false;
  std::string why;   // when not opened: why, for the operator
  std::string text;  // when opened
};

/// Reads `dir`/lc/ID.htm whole. Not opened when it does not exist or cannot be read.
PageSource read_page_source(const roster::PlayerRecord& player, const platform::WorkDir& dir);

/// The verdict on a page and the findings about it.
struct PageCheck {
  bool reads_well = false;
  std::vector<Finding> findings;
};

/// A page as the intake read it: its source, the table text the scanner gave with where each of
/// its characters comes from (scan_page_lines), and the run's verdict on it.
struct ScannedPage {
  const PageSource* source = nullptr;
  std::string_view text;
  ScanEnd end = ScanEnd::kGivenUp;
  const std::vector<int>* line_ends = nullptr;
  int capacity = 0;  // of the page buffer that the text was scanned into
  bool reads_well = false;
};

/// Checks player `index`'s page as the intake read it, without scanning it again: why it fails,
/// the readings a person would doubt, and in a moderator's page the marks with whom they void
/// (which the intake applies, not this). An empty address that makes the missing page a failure
/// is named with its line in roster.txt (from the player's roster_line, when it has one). A time
/// below its entry of `minimum` counts as no time, as in the run, and is named.
/// REQUIRES: 0 <= index < table.player_count(); page.source and page.line_ends not null.
PageCheck check_scanned_page(const roster::PlayerTable& table, int index, const ScannedPage& page,
                             const roster::MinimumTimes& minimum = roster::kNoMinimumTimes);

/// The same for a page source not yet scanned: scans it into `text` and reads it as the run does.
PageCheck check_page(const roster::PlayerTable& table, int index, const PageSource& source,
                     PageText& text, const roster::MinimumTimes& minimum = roster::kNoMinimumTimes);

/// How many bytes of outside text (a page's row, a link) a finding quotes before it cuts them
/// with "..." (platform::quoted).
inline constexpr std::size_t kLongestFindingQuote = 60;

}  // namespace rankgen

#endif  // RANKGEN_INTAKE_PAGE_CHECK_H_
