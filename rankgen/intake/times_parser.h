// The times table parser: reads a player's sixty stage times (twenty stages, three difficulties)
// out of the table text of the player's page. The lines of the text are visited once, in order;
// the stages are sought one after the other, Dam first, each by its names in stage_aliases, and
// up to three times are read after the name. A page is read well only when all twenty stages are
// found in order.
#ifndef RANKGEN_INTAKE_TIMES_PARSER_H_
#define RANKGEN_INTAKE_TIMES_PARSER_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_names.h"
#include "platform/messages.h"
#include "rankgen/intake/page_text.h"
#include "roster/capacities.h"
#include "roster/player_table.h"

namespace rankgen {

/// The names by which a stage's row is found, lower case, tried in this order; a name always
/// comes before a shorter name contained in it, so that the times are read after the whole name.
inline constexpr std::array<std::array<std::string_view, 3>, roster::kStageCount> stage_aliases = {{
    {"dam"},
    {"facility"},
    {"runway"},
    {"surface 1", "surface"},
    {"bunker 1", "bunker"},
    {"silo #4", "silo 4", "silo"},
    {"frigate"},
    {"surface 2", "surface"},
    {"bunker 2", "bunker"},
    {"statue"},
    {"archives"},
    {"streets"},
    {"depot"},
    {"train"},
    {"jungle"},
    {"control"},
    {"caverns", "cavern"},
    {"cradle"},
    {"aztec"},
    {"egypt"},
}};

/// Texts that stand for no time wherever they begin, tried in this order.
inline constexpr std::array<std::string_view, 5> no_time_tokens = {"n/a", "??", "--", "incomplete",
                                                                   "-:--"};

/// The three times (Agent, Secret Agent, 00 Agent) of stage `stage` read from `rest`, the text of
/// a row after the stage's name; kNoTime for each time that is missing, written as no time, out
/// of range (below the stage's entry of `minimum` or above kLongestPageTime) or too large to count.
/// REQUIRES: 0 <= stage < kStageCount.
std::array<std::int32_t, roster::kDifficultyCount> read_row_times(
    std::string_view rest, int stage,
    const roster::MinimumTimes& minimum = roster::kNoMinimumTimes);

/// Reads the stage rows of the table text `text` into player's stage times. Returns the number of
/// stages found, in order (kStageCount when the reading is good; then the three totals are set
/// too). The times of the stages found are written even when the reading fails; nothing else of
/// the record changes. A time below its entry of `minimum` counts as no time.
int parse_page_text(std::string_view text, roster::PlayerRecord& player,
                    const roster::MinimumTimes& minimum = roster::kNoMinimumTimes);

/// How one difficulty's value of a stage row was found. Offsets are in the table text.
struct TimeDetail {
  enum class Source : std::uint8_t {
    kLineEnd,     // the row ended first: no time
    kNoTimeText,  // one of no_time_tokens, at [begin, end)
    kTime,        // a time written at [begin, text_end), remarks after it up to `end`
  };
  Source source = Source::kLineEnd;
  std::size_t begin = 0;
  std::size_t text_end = 0;
  std::size_t end = 0;
  std::int64_t written = 0;  // the time as written, in seconds, before the range check
  std::int32_t value = roster::kNoTime;
  int remarks = 0;  // values after the time read as remarks on it ("/ 1:20", "-1:25")
};

/// One stage row as the parser read it: the line of the text, where the stage's name stands, the
/// three values, and where the part of the line that no value used begins (line_end when none).
struct RowDetail {
  std::size_t line_begin = 0;
  std::size_t line_end = 0;
  std::size_t name_begin = 0;
  std::array<TimeDetail, roster::kDifficultyCount> times{};
  std::size_t unused_begin = 0;
};

/// A whole page as the parser read it: rows[0, stages_found) are the stages found, in order, and
/// unvisited_begin is where the lines that the parser never looked at begin (the text's size when
/// it looked at all of them).
struct PageDetail {
  int stages_found = 0;
  std::array<RowDetail, roster::kStageCount> rows{};
  std::size_t unvisited_begin = 0;
};

/// parse_page_text, telling how each value was found. Writes the record exactly as
/// parse_page_text does. For the page check; the run uses parse_page_text, which costs nothing
/// for this.
PageDetail read_page_details(std::string_view text, roster::PlayerRecord& player,
                             const roster::MinimumTimes& minimum = roster::kNoMinimumTimes);

/// The message for a page that yields some stages but not all: the first stage not found.
std::string stage_error_message(int stage, std::string_view display_name);

}  // namespace rankgen

#endif  // RANKGEN_INTAKE_TIMES_PARSER_H_
