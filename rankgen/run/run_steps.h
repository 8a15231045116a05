// The run's steps in their one order, for the run and for the check alike, so that the two cannot
// disagree about what comes first or what a step makes of the folder: the folder's lock, the
// community's minimum times, its name and address (site.txt), the temporaries of a killed run
// cleared, the changes' base (a stopped run's commit completed, a first state), the intake, the
// state applied to its outcomes, and then the site's steps (site_steps.h).
//
// The run writes. The check passes a mode that writes nothing: the lock's file is only foreseen,
// no temporary is removed, the base is read without a lock, the intake replaces no saved file
// and shows each page to the check's observer, and the site goes into a batch that only foresees.
#ifndef RANKGEN_RUN_RUN_STEPS_H_
#define RANKGEN_RUN_RUN_STEPS_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "rankgen/changes/change_detection.h"
#include "rankgen/changes/site_file.h"
#include "rankgen/intake/intake.h"
#include "rankgen/run/run.h"
#include "roster/player_table.h"

namespace rankgen {

struct RunMode {
  /// Set for the check: nothing is written, and it is shown every page as the intake reads it
  /// (on the intake's workers) and every player as the intake settles it.
  IntakeObserver* check = nullptr;
  /// Told the message of each step that stops (and, for the intake, its reason); true to go on
  /// with the next step (the check, which names every stop), false to end there (the run).
  std::function<bool(const platform::FatalError& stop)> stop;
  /// The check: told site.txt as read, to name each of its faults (the run stops at the first
  /// that stops it).
  std::function<void(const SiteFile& site)> site_read;
};

struct RunResult {
  /// What the changes step records (or, in the check, would record).
  std::vector<Change> changes;
  /// A step of the site stopped (and `stop` said to go on).
  bool site_stopped = false;
  /// In the check: every file the run would write, as the batch foresaw them.
  std::vector<std::string> foreseen;
};

/// Runs the steps above for `table`, the roster as read, in options.dir. False when a step
/// stopped and mode.stop said to end there.
bool run_steps(const RunOptions& options, roster::PlayerTable& table, const RunMode& mode,
               RunResult* result);

}  // namespace rankgen

#endif  // RANKGEN_RUN_RUN_STEPS_H_
