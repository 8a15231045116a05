// The fixed sizes of the game and the capacities of the system, each with what happens when it is
// reached.
#ifndef ROSTER_CAPACITIES_H_
#define ROSTER_CAPACITIES_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace roster {

/// Players in one roster. A roster with more entries is refused as a whole (nothing is written).
inline constexpr int kMaxPlayers = 1000;

inline constexpr int kStageCount = 20;
inline constexpr int kDifficultyCount = 3;

/// The no-time value of one stage, and of a difficulty's total without any time.
inline constexpr std::int32_t kNoTime = 1200;
inline constexpr std::int32_t kNoTimeTotal = kNoTime * kStageCount;

/// Characters of table text that one page may yield; a page that reaches it yields no text.
inline constexpr int kPageTextCapacity = 1000000;

/// The longest time a page may give (59:58); anything longer counts as no time.
inline constexpr std::int32_t kLongestPageTime = 3598;

/// A saved time beyond this is taken as this, so that no total or sum of totals can overflow.
inline constexpr std::int32_t kLongestSavedTime = 1000000;

/// The page address of a player without a times page; the fetch script has no line for the player,
/// and a page that cannot be read is not reported as FAILED.
inline constexpr std::string_view kNoPageUrl = "---";
/// The e-mail address of a player who gave none.
inline constexpr std::string_view kNoEmail = "???";

/// Stage order of every table, page and file; file names number the stages from 1.
inline constexpr std::array<std::string_view, kStageCount> stage_names = {
    "Dam",       "Facility", "Runway",  "Surface 1", "Bunker 1", "Silo",  "Frigate",
    "Surface 2", "Bunker 2", "Statue",  "Archives",  "Streets",  "Depot", "Train",
    "Jungle",    "Control",  "Caverns", "Cradle",    "Aztec",    "Egypt"};

/// The shortest time each stage may hold, per stage times kDifficultyCount plus difficulty; a time
/// below it, read from a page or a saved times file, counts as no time. A community sets its own
/// in minimum.txt, which the run reads and hands down.
using MinimumTimes = std::array<std::int32_t, kStageCount * kDifficultyCount>;
/// The minimums without minimum.txt: 1 second everywhere.
inline constexpr MinimumTimes kNoMinimumTimes = [] {
  MinimumTimes t{};
  t.fill(1);
  return t;
}();

/// File names number the difficulties from 1.
inline constexpr std::array<std::string_view, kDifficultyCount> difficulty_names = {
    "Agent", "Secret Agent", "00 Agent"};

}  // namespace roster

#endif  // ROSTER_CAPACITIES_H_
