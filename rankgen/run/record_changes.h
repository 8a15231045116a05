// The changes step of a run, where the intake meets the history: the "before" of a first state
// taken from the saved times, the state applied to the intake's outcomes, and after the standings
// what changed since the last run, appended to the history changes.txt, with the feed
// html/changes.xml and, when the site has the template, the page html/changes.htm. In a check it
// only reports what it would record.
#ifndef RANKGEN_RUN_RECORD_CHANGES_H_
#define RANKGEN_RUN_RECORD_CHANGES_H_

#include <ctime>
#include <string>
#include <vector>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "rankgen/changes/change_detection.h"
#include "rankgen/changes/run_commit.h"
#include "rankgen/changes/site_file.h"
#include "rankgen/core/time_text.h"
#include "rankgen/intake/intake.h"
#include "rankgen/standings/standings.h"
#include "roster/player_table.h"

namespace rankgen {

/// The "before" of every player of `table` from lc/ID.bak as it is now, before the intake
/// replaces any: what write_first_state keeps for a community without a state.
std::vector<PlayerBefore> saved_players(const platform::WorkDir& dir,
                                        const roster::PlayerTable& table);

/// Makes the "before" of every player whose page read well the state's (no saved times for a
/// player the state does not know), and so of a player with a page address whose page failed and
/// whom the state knows; players without a page address keep the saved times the intake loaded
/// (the operator's file). Nothing changes without a state.
void apply_state(const ChangesBase& base, const roster::PlayerTable& table,
                 std::vector<IntakeOutcome>& outcomes);

/// What the state of this run holds for each player: the page's times after a good reading, else
/// the "before" apply_state left (the state's times, or the saved times loaded), or none.
std::vector<PlayerBefore> players_after(const roster::PlayerTable& table,
                                        const std::vector<IntakeOutcome>& outcomes);

/// The detection's inputs from the player table after intake and invalidation and the intake
/// outcomes (one per player, in table order).
std::vector<PlayerIntake> intake_for_changes(const roster::PlayerTable& table,
                                             const std::vector<IntakeOutcome>& outcomes);

/// The best time of every stage and difficulty: the records of the standings.
StageGrid best_times_of(const Standings& standings);

struct ChangesRun {
  platform::WorkDir dir;
  platform::MessageSink messages;
  /// The run's date and time, read once: it stamps every line this run adds and the pages.
  std::tm run_time{};
  /// The run's batch: the feed and the page join it, to be put in place with the rest of the site
  /// once all is complete (a dry-run batch also keeps the history from being written).
  /// REQUIRES: not null.
  platform::AtomicBatch* pages = nullptr;
  /// The community's name and address, for the feed.
  Site site{};
};

/// Records `changes` against `base` (read by read_changes_base) as commit_changes does, with
/// `players` the "before" of the next run: the state, the history and the records are put in
/// place at once, in that order (a dry run batch writes none of them); the history also when it
/// has no feed id yet (the feed's id is then made and kept on its first line) or holds more lines
/// than are kept (it is then cut). The feed and the page are
/// made complete in run.pages and replace their previous versions only when the run commits the
/// batch. False, with the one-line message in *err, when a file cannot be written (each file is
/// replaced whole or not at all). REQUIRES: html exists, unless run.pages is a dry run.
bool record_changes(const ChangesRun& run, ChangesBase& base, const std::vector<Change>& changes,
                    std::vector<PlayerBefore> players, std::string* err);

/// The line of a check for one change that a run would record: "CHANGE NAME: WHAT, STAGE
/// (DIFFICULTY), DETAILS", in the form of the check's other lines.
std::string change_message(const Change& change);

}  // namespace rankgen

#endif  // RANKGEN_RUN_RECORD_CHANGES_H_
