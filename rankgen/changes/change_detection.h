// What changed since the last run, worked out from plain inputs: for every player the times the
// last run saved (lc/ID.bak as this run found it) and the times of this run. Nothing here reads
// a file or the clock; the run gathers the inputs during intake and hands in the best times of
// its standings.
//
// A change is about one player: a stage time that is new (none before), better or worse (a
// player may correct an error; a time taken off the page is worse, whatever it was), a new record
// (a best time below the record that any counted player had saved, with the players who held
// it), a record newly shared (the player's new time equals a record that others had saved and the
// record stays), or a new player (no time at all before: no saved file, or one of sixty no-times;
// one change when the first times come, not one per stage). Records are those of
// is_record_time (standings.h): a best time of 20:00 or more is none. A new record or shared
// record replaces the player's own new/better change for that stage and difficulty; it carries
// the player's previous time too.
//
// Who counts. Only players whose page was read well change anything; a player whose page failed
// keeps the saved times and so changes nothing. Players invalidated in this run change nothing,
// and their saved times are left out of the previous bests and holders too: the ranking pages
// give an invalidated player no time anywhere, so such a player holds no record now, and the
// bests compared are those of the players that count in this run. The marks of the last run are
// not known (the saved file of an invalidated player still holds the times of its page), so a
// player whose invalidation is lifted changes nothing either. A run in which no player had a
// saved file is a first run and records nothing.
#ifndef RANKGEN_CHANGES_CHANGE_DETECTION_H_
#define RANKGEN_CHANGES_CHANGE_DETECTION_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "roster/capacities.h"

namespace rankgen {

/// Seconds per [stage][difficulty]; roster::kNoTime for no time.
using StageGrid =
    std::array<std::array<std::int32_t, roster::kDifficultyCount>, roster::kStageCount>;

/// A grid with no time anywhere.
StageGrid no_times();

/// What intake knew of one player.
struct PlayerIntake {
  std::string name;  // display name, as bytes
  bool read_well = false;
  bool invalidated = false;
  bool had_saved_file = false;      // lc/ID.bak existed and was read before this run replaced it
  StageGrid previous = no_times();  // the saved times as found; meaningful with had_saved_file
  StageGrid current = no_times();   // this run's times
};

enum class ChangeKind { kNewPlayer, kNewTime, kBetter, kWorse, kRecord, kSharedRecord };

struct Change {
  ChangeKind kind = ChangeKind::kNewPlayer;
  std::string player;
  /// -1 for a new player.
  int stage = -1;
  int difficulty = -1;
  std::int32_t old_time = roster::kNoTime;  // kNoTime when there was none
  std::int32_t new_time = roster::kNoTime;
  /// Record kinds: the best saved before this run (kNoTime when nobody had a time), and who
  /// held it, in player order.
  std::int32_t old_record = roster::kNoTime;
  std::vector<std::string> previous_holders;

  bool operator==(const Change&) const = default;
};

/// The changes of one run, player by player in the order given, and for each player a new player
/// change first, then stage by stage and difficulty by difficulty. `best` holds this run's best
/// time of every stage and difficulty among the players that are not invalidated (the records of
/// the ranking pages). Empty when no player had a saved file.
std::vector<Change> detect_changes(const std::vector<PlayerIntake>& players, const StageGrid& best);

/// The best time per stage and difficulty of the current times of the players that are not
/// invalidated: what the standings give as records, for callers without standings.
StageGrid best_current_times(const std::vector<PlayerIntake>& players);

}  // namespace rankgen

#endif  // RANKGEN_CHANGES_CHANGE_DETECTION_H_
