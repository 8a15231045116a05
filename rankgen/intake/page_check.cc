/*
 * Turns a page that has been scanned into findings for the operator. read_page_source loads the
 * file, check_page scans and parses it, and both check_page and a caller with a page already
 * scanned end in check_scanned_page, which runs a PageChecker. The verdict is taken from the
 * ScannedPage and not decided again: it picks between explaining one failure and listing doubtful
 * readings. A second, detailed reading of the same text supplies the offsets for either path. A
 * moderator's marks are then looked up in the page source, whose offsets differ from those of the
 * scanned text.
 */
#include "rankgen/intake/page_check.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/ascii_text.h"
#include "platform/text_reader.h"
#include "rankgen/intake/invalid_marks.h"
#include "rankgen/intake/page_scanner.h"
#include "rankgen/intake/times_parser.h"
#include "roster/roster_reader.h"

namespace rankgen {
namespace {

// Times shorter than this are accepted but no stage is played that fast; most are a minute
// written without its colon ("1 05") or a digit of the stage's name ("Surface1").
constexpr std::int32_t kShortestLikelyTime = 10;

// A mark's tag is quoted longer than page text: its end is what the finding is about.
constexpr std::size_t kLongestTag = 80;

// Page text in a finding: printable, and cut where a message line would grow too long.
std::string excerpt(std::string_view text) {
  return platform::printable(text, kLongestFindingQuote);
}
std::string quoted_excerpt(std::string_view text) {
  return platform::quoted(text, kLongestFindingQuote);
}

// Tries each "<" in turn, since the letter case of the tag is free. It tells a page without tables
// from one whose tables gave no text.
bool holds_table(std::string_view source) {
  for (std::size_t at = source.find('<'); at != std::string_view::npos;
       at = source.find('<', at + 1)) {
    if (platform::starts_with_ignoring_case(source.substr(at), "<table")) return true;
  }
  return false;
}

// Whether the rest of a row holds something the parser would read as a time: a digit, or a ":"
// before a digit.
bool holds_time(std::string_view rest) {
  // One digit anywhere is enough: a leftover "2019" counts as much as "1:20".
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c >= '0' && c <= '9') return true;
    if (c == ':' && i + 1 < rest.size() && rest[i + 1] >= '0' && rest[i + 1] <= '9') return true;
  }
  return false;
}

// Names follow the order of the indexes, so two players with equal names both show, as "Twin,
// twin".
std::string names_of(const std::vector<int>& players, const roster::PlayerTable& table) {
  if (players.empty()) return "nobody";
  std::string names;
  for (int i : players) {
    if (!names.empty()) names += ", ";
    names += table[i].display_name;
  }
  return names;
}

// Serves for one page and one call of run(), which moves the findings out. It holds references to
// the table, the minimum times, the source and the ScannedPage, which must all outlive it.
class PageChecker {
 public:
  PageChecker(const roster::PlayerTable& table, int index, const ScannedPage& page,
              const roster::MinimumTimes& minimum)
      : table_(table),
        minimum_(minimum),
        player_(table[index]),
        source_(*page.source),
        page_(page),
        file_(platform::player_page_name(player_.page_id)) {}

  PageCheck run() {
    check_.reads_well = page_.reads_well;
    // Without a source there is nothing to read and no mark to find, so the check ends here, at
    // most with the finding on the missing page.
    if (!source_.opened) {
      // A player without address is expected to have no page: the saved times serve.
      if (roster::has_page_url(player_)) fail(0, missing_page_text());
      return std::move(check_);
    }
    const std::string_view text = page_.text;
    // Only the player's times are copied: the intake may be marking other players meanwhile.
    roster::PlayerRecord times;
    // Starts the scratch record with the same difficulty as check_page does, so that both readings
    // begin alike.
    times.difficulty = player_.difficulty;
    // Needed for its row and time offsets. The verdict stays the one passed in; explain_failure
    // relies on the two agreeing, that is, on fewer than kStageCount stages being found here when
    // reads_well is false.
    const PageDetail reading = read_page_details(text, times, minimum_);
    if (check_.reads_well) {
      doubt_readings(reading, text);
    } else {
      explain_failure(reading, text);
    }
    // Comes after the reading's findings, so a failure stands before the marks that it keeps from
    // being applied.
    if (player_.is_moderator) check_marks();
    return std::move(check_);
  }

 private:
  // The findings of this class are all added here and keep the order of the calls.
  void add(Finding::Kind kind, int line, std::string text) {
    check_.findings.push_back(Finding{kind, file_, line, std::move(text)});
  }
  // The same failure is FAILED for a player with an address and merely UNUSED for one without,
  // whose saved times are used in either case.
  void fail(int line, std::string text) {
    add(roster::has_page_url(player_) ? Finding::Kind::kFailed : Finding::Kind::kUnused, line,
        std::move(text));
  }
  // Takes offsets in the scanned text, not in the source: an offset within a part of that text
  // needs the start of the part added first.
  int line_of(std::size_t text_offset) const {
    return line_of_text_offset(*page_.line_ends, text_offset);
  }
  // The line the page file ends on (a line feed at the very end ends the line before it).
  int last_line() const {
    // "a\nb" and "a\nb\n" both give 2: without the final line feed removed, the second would give
    // 3, a line with nothing on it.
    std::string_view text = source_.text;
    if (text.ends_with('\n')) text.remove_suffix(1);
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
  std::string stage(int s) const { return "'" + std::string(roster::stage_names[s]) + "'"; }

  std::string missing_page_text() const {
    // source_.why completes this sentence, so it has to be a predicate such as "does not exist".
    std::string text = "the page " + source_.why;
    // An empty address still counts as having one, unlike "---", so the missing page is a failure
    // and the operator is told how to settle it.
    if (player_.page_url.empty()) {
      text += "; the roster gives an empty page address";
      // The address is the entry's fifth line.
      if (player_.roster_line > 0) {
        text += " (roster.txt line " + std::to_string(player_.roster_line + 4) + ")";
      }
      text += ": write \"---\" there for a player without a page";
    }
    return text;
  }

  // Goes from the pages with the least text to those with the most and returns at the first cause
  // that fits, so a page gets one failure. The order matters: a page cut inside a table also
  // arrives with an empty text and would otherwise be put down to its size or to empty tables.
  void explain_failure(const PageDetail& reading, std::string_view text) {
    if (source_.text.empty()) return fail(0, "the page is empty");
    if (text.empty()) {
      if (page_.end == ScanEnd::kInsideTable) {
        return fail(last_line(),
                    "the page ends inside a table, before its \"</table>\": a "
                    "download cut short, whose last row may hold cut times; the run "
                    "reads no time of it (fetch the page again)");
      }
      if (!holds_table(source_.text)) return fail(0, "the page holds no table");
      // The scan can only reach its capacity on a page at least that long; a table without any
      // text in it ("<table</table>") is the one other way to an empty text.
      if (source_.text.size() >= static_cast<std::size_t>(page_.capacity)) {
        return fail(0, "the page is too large: the run reads at most " +
                           std::to_string(page_.capacity) +
                           " characters of its tables and of the text before and between them");
      }
      return fail(0, "the page's tables hold no text");
    }
    // Stages are found in order from 0, so the count is also the index of the first one missing:
    // with 7 found, stage 7 is missing and rows[6] is the last good row.
    const int missing = reading.stages_found;
    if (missing == 0) {
      // With no line feed lf is npos, and substr then takes the whole text.
      std::size_t lf = text.find('\n');
      return fail(line_of(0), "no table row names " + stage(0) + "; the table text begins " +
                                  quoted_excerpt(text.substr(0, lf)));
    }
    const RowDetail& last = reading.rows[missing - 1];
    std::string why = "stage " + stage(missing) + " not found: ";
    int line = 0;
    // line_end is the offset of the line feed after the row, so the next row starts one past it.
    // When it equals the text's size, the stage row was the last line and there is no next row to
    // quote.
    if (last.line_end < text.size()) {
      std::string_view next = text.substr(last.line_end + 1);
      next = next.substr(0, next.find('\n'));
      line = line_of(last.line_end + 1);
      why += "the reading stopped after " + stage(missing - 1) + " (line " +
             std::to_string(line_of(last.name_begin)) +
             ") and no row from here on names it; this one reads " + quoted_excerpt(next);
    } else {
      line = line_of(last.name_begin);
      why += "the stage rows end with " + stage(missing - 1) + " here";
    }
    // Extends the message but leaves the finding's line alone: that stays where the reading
    // stopped.
    if (std::optional<std::size_t> earlier = earlier_row(reading, text, missing)) {
      why += "; its row stands earlier, at line " + std::to_string(line_of(*earlier)) +
             ", out of stage order";
    }
    fail(line, why);
  }

  // The start of a line before the last stage row found that names stage `missing` and was
  // passed over: a row out of stage order.
  std::optional<std::size_t> earlier_row(const PageDetail& reading, std::string_view text,
                                         int missing) const {
    // Counts the stage rows already passed. They lie in ascending order, so one walk over the
    // lines keeps step with them, and a line that served for a stage is never reported as a stray
    // one.
    std::size_t used = 0;
    for (std::size_t begin = 0; begin < reading.rows[missing - 1].line_begin;) {
      // A line feed is sure to be found: the last stage row starts further on, so end + 1 cannot
      // wrap around.
      std::size_t end = text.find('\n', begin);
      if (used < static_cast<std::size_t>(missing) && reading.rows[used].line_begin == begin) {
        ++used;
      } else {
        std::string_view line = text.substr(begin, end - begin);
        for (std::string_view name : stage_aliases[missing]) {
          // An empty alias has to be skipped, because find() reports an empty string as present in
          // any line.
          if (!name.empty() && line.find(name) != std::string_view::npos) return begin;
        }
      }
      begin = end + 1;
    }
    return std::nullopt;
  }

  void doubt_readings(const PageDetail& reading, std::string_view text) {
    for (int s = 0; s < roster::kStageCount; ++s) {
      const RowDetail& row = reading.rows[s];
      // Settled before any time is judged: whether the Agent cell is doubtful depends on whether
      // the row ran out of times after it.
      bool ran_out = false;
      for (int d = roster::kDifficultyCount - 1; d >= 0; --d) {
        if (row.times[d].source == TimeDetail::Source::kLineEnd) ran_out = true;
      }
      for (int d = 0; d < roster::kDifficultyCount; ++d) {
        doubt_time(s, d, row.times[d], text, ran_out);
      }
      // Trimming leaves a view into the same text, which is what makes the pointer difference
      // below an offset. It points at the first leftover character, so the line is right even if
      // the spaces before it came from earlier lines.
      std::string_view unused =
          platform::trim_spaces(text.substr(row.unused_begin, row.line_end - row.unused_begin));
      if (holds_time(unused)) {
        add(Finding::Kind::kDoubt, line_of(static_cast<std::size_t>(unused.data() - text.data())),
            std::string(roster::stage_names[s]) + ": the row holds more numbers than it uses: " +
                quoted_excerpt(unused) + " after the 00 Agent time is not read");
      }
    }
    doubt_second_table(reading, text);
  }

  // Judges what was written as a time; a cell that ended with the line or held something else is
  // passed over. The value gives at most one finding and the cell's remarks another, so one time
  // can raise two.
  void doubt_time(int s, int d, const TimeDetail& t, std::string_view text, bool ran_out) {
    if (t.source != TimeDetail::Source::kTime) return;
    // kNoTime is ruled out first, as it stands for no time at all and not for a short one.
    const bool too_short = t.value != roster::kNoTime && t.value < kShortestLikelyTime;
    // One remark is the usual "1:23 / 1:30" (the old time after the new); more, or one that
    // leaves the row short of times, looks like the row's times written in one cell.
    const bool later_missing = ran_out && d < roster::kDifficultyCount - 1;
    const bool several = t.remarks >= 2 || (t.remarks == 1 && later_missing);
    // Most times raise no doubt; only a doubt pays for its line.
    if (!too_short && t.value != roster::kNoTime && !several) return;
    const std::string where = std::string(roster::stage_names[s]) + ", " +
                              std::string(roster::difficulty_names[d]) + ": \"";
    // Runs to text_end, the end of the time itself; the remark finding further down runs to t.end,
    // which takes in the remarks too.
    const std::string written =
        excerpt(platform::trim_spaces(text.substr(t.begin, t.text_end - t.begin)));
    const int line = line_of(t.begin);
    // The order separates the reasons: a short time that was taken, then one inside the valid
    // range but under the minimum, then whatever else counts as none, such as "59:59".
    if (too_short) {
      add(Finding::Kind::kDoubt, line,
          where + written + "\" is read as " + std::to_string(t.value) +
              (t.value == 1 ? " second" : " seconds"));
    } else if (t.value == roster::kNoTime && t.written >= 1 &&
               t.written <= roster::kLongestPageTime &&
               t.written < minimum_[s * roster::kDifficultyCount + d]) {
      // The minimum times lie stage by stage: with three difficulties, Secret Agent (1) of stage 3
      // is entry 3 * 3 + 1 = 10. A time equal to its minimum is not below it.
      add(Finding::Kind::kDoubt, line,
          where + written + "\" is below the community's minimum of " +
              std::to_string(minimum_[s * roster::kDifficultyCount + d]) +
              " seconds (minimum.txt) and counts as no time");
    } else if (t.value == roster::kNoTime) {
      add(Finding::Kind::kDoubt, line,
          where + written + "\" counts as no time (a time runs from 0:01 to 59:58)");
    }
    if (several) {
      add(Finding::Kind::kDoubt, line,
          where + excerpt(platform::trim_spaces(text.substr(t.begin, t.end - t.begin))) +
              "\" holds several times; " + written +
              " is read and the rest taken as remarks on it");
    }
  }

  // Reads the text after the reading's end as if it were a page of its own. Rows count from the
  // first stage on, and one row with a time is enough for a finding, so a later table that merely
  // mentions a stage in a note raises none.
  void doubt_second_table(const PageDetail& reading, std::string_view text) {
    if (reading.unvisited_begin >= text.size()) return;
    roster::PlayerRecord ignored;
    std::string_view rest = text.substr(reading.unvisited_begin);
    PageDetail again = read_page_details(rest, ignored);
    for (int s = 0; s < again.stages_found; ++s) {
      for (const TimeDetail& t : again.rows[s].times) {
        if (t.source != TimeDetail::Source::kTime) continue;
        const RowDetail& first = again.rows[0];
        std::string_view line = rest.substr(first.line_begin, first.line_end - first.line_begin);
        // Offsets in `again` count from the start of `rest`, so its place in the whole text is
        // added to get a line of the page file.
        add(Finding::Kind::kDoubt, line_of(reading.unvisited_begin + first.name_begin),
            "a second times table is never read: its rows (" + quoted_excerpt(line) +
                ") come after the 'Egypt' row that ends the reading");
        // One finding covers the whole table, however many times it holds.
        return;
      }
    }
  }

  // The marks count only as the intake applies them, after a good reading; here they are named.
  void check_marks() {
    // Uses the page buffer's capacity so that a tag too long for the run ends this search at the
    // same place.
    PageText scratch(page_.capacity);
    platform::TextReader reader;
    reader.open_memory(source_.text);
    for (const MarkReading& mark : read_marks(reader, table_, scratch)) {
      // A mark's offset counts in the source and not in the scanned text, so line_of does not
      // apply and the line feeds before it are counted.
      const int line =
          1 + static_cast<int>(std::count(
                  source_.text.begin(),
                  source_.text.begin() + static_cast<std::ptrdiff_t>(mark.offset), '\n'));
      const std::string tag = platform::printable(mark.tag, kLongestTag);
      // A near miss can still be a mark: "rasmus --!>" has the fixed form but names nobody because
      // of its space. Such a tag is reported here alone and never reaches the kMark finding.
      if (mark.near_miss) {
        std::string mended = "<!--ZOR INVALID " + mark.meant_name + "--!>";
        add(Finding::Kind::kNearMiss, line,
            tag + (mark.is_mark ? " voids nobody: " : " is no mark: ") + mark.why + "; written " +
                platform::printable(mended, kLongestTag) + " it would void " +
                names_of(mark.would_void, table_));
        continue;
      }
      std::string text = tag + " voids " + names_of(mark.voids, table_);
      if (mark.voids.empty()) text += ": no player is called " + quoted_excerpt(mark.name);
      if (!check_.reads_well) text += "; not applied: the page does not read";
      add(Finding::Kind::kMark, line, text);
    }
  }

  const roster::PlayerTable& table_;
  const roster::MinimumTimes& minimum_;
  const roster::PlayerRecord& player_;
  const PageSource& source_;
  const ScannedPage& page_;
  // Built from player_, so it must stay declared below it: members are initialized in the order of
  // their declarations.
  std::string file_;
  PageCheck check_;
};

}  // namespace

// `opened` stays false until the whole file has been read, so each early return hands back an
// unopened source with its reason.
PageSource read_page_source(const roster::PlayerRecord& player, const platform::WorkDir& dir) {
  PageSource source;
  const std::string path = dir.path(platform::player_page_name(player.page_id));
  std::error_code ec;
  // An error from exists() does not prove the file absent, so in that case the opening is tried
  // and gives the reason.
  if (!std::filesystem::exists(std::filesystem::path(path), ec) && !ec) {
    source.why = "does not exist";
    return source;
  }
  platform::TextReader reader;
  std::string why;
  if (!reader.open(path, &why)) {
    source.why = "cannot be opened: " + why;
    return source;
  }
  for (std::string_view block = reader.next_block(); !block.empty(); block = reader.next_block()) {
    source.text += block;
  }
  // An empty block ends the loop after a failure as well as at the end of the file, so the two are
  // told apart here. The part read so far is dropped, or half a page would be checked as a whole
  // one.
  if (reader.failed()) {
    source.text.clear();
    source.why = "cannot be read";
    return source;
  }
  source.opened = true;
  return source;
}

PageCheck check_scanned_page(const roster::PlayerTable& table, int index, const ScannedPage& page,
                             const roster::MinimumTimes& minimum) {
  return PageChecker(table, index, page, minimum).run();
}

// Whatever `text` held is replaced by this page's scan. The checker reads that buffer through a
// view, so it must not be reused before the check returns.
PageCheck check_page(const roster::PlayerTable& table, int index, const PageSource& source,
                     PageText& text, const roster::MinimumTimes& minimum) {
  std::vector<int> line_ends;
  // These values stand as they are for a source that was not opened: no text and not read well.
  ScannedPage page{&source, {}, ScanEnd::kGivenUp, &line_ends, text.capacity(), false};
  if (source.opened) {
    page.end = scan_page_lines(source.text, text, &line_ends);
    page.text = text.view();
    roster::PlayerRecord times;
    times.difficulty = table[index].difficulty;
    // Anything short of all stages counts as not reading well, even if just the last row is
    // missing.
    page.reads_well = parse_page_text(page.text, times, minimum) == roster::kStageCount;
  }
  return check_scanned_page(table, index, page, minimum);
}

}  // namespace rankgen
