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
/// of range (below minimum_time or above kLongestPageTime) or too large to count.
/// REQUIRES: 0 <= stage < kStageCount.
std::array<std::int32_t, roster::kDifficultyCount> read_row_times(std::string_view rest, int stage);

/// Reads the stage rows of the table text `text` into player's stage times. Returns the number of
/// stages found, in order (kStageCount when the reading is good; then the three totals are set
/// too). The times of the stages found are written even when the reading fails; nothing else of
/// the record changes.
int parse_page_text(std::string_view text, roster::PlayerRecord& player);

/// The message for a page that yields some stages but not all: the first stage not found.
std::string stage_error_message(int stage, std::string_view display_name);

/// Scans the page of player `index` into `text` and parses it. True for a good reading. A page
/// that yields at least one stage but not all sends stage_error_message to `messages`.
/// REQUIRES: 0 <= index < table.player_count().
bool read_page_times(roster::PlayerTable& table, int index, PageText& text,
                     const platform::WorkDir& dir, const platform::MessageSink& messages);

}  // namespace rankgen

#endif  // RANKGEN_INTAKE_TIMES_PARSER_H_
