// The run's steps after intake, in their one order, shared by the run and by the check so that
// the two cannot disagree about what comes first: the html folder, the standings (computed once),
// the changes (history, feed, changes page), every page of the site, the exports, the static
// files, and last the whole site put in place. Whether anything is written is the batch's: the run
// passes a batch that writes, the check one that only foresees (platform::AtomicBatch::kDryRun).
#ifndef RANKGEN_RUN_SITE_STEPS_H_
#define RANKGEN_RUN_SITE_STEPS_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/atomic_writer.h"
#include "platform/worker_pool.h"
#include "rankgen/changes/change_detection.h"
#include "rankgen/changes/run_commit.h"
#include "rankgen/changes/site_file.h"
#include "rankgen/intake/intake.h"
#include "rankgen/run/run.h"
#include "roster/player_table.h"

namespace rankgen {

/// Told the one-line message of each step that stops; returns true to go on with the next step
/// (the check, which names every stop), false to end there (the run).
using StopHandler = std::function<bool(const std::string& message)>;

/// Runs the steps above for `table` after intake (`outcomes`, one per player, with the state
/// applied) against `base`, what the last complete run left, into `batch`, with
/// the run's messages (the history's) to options.messages; the feed is of `site`. *changes is
/// given what the changes step records. False when a step stopped and `stop` said to end there.
///
/// With `pool` (whose threads then render the pages and the exports at once, while this thread
/// takes them into the batch in their order; it is given a thread per core for a site of many
/// pages) the batch, the messages and every stop come out as without it; only a full disk may be
/// met at another file, among the pages or the changes' files (the pages are begun before the
/// changes are recorded). `stop` is called on this thread. Once every page is rendered the pool
/// is closed (WorkerPool::close), so that its threads end while the batch is committed: it takes
/// no job after this.
/// REQUIRES: no other job of `pool` is under way, and options.clock may be called from any
/// thread.
bool run_site_steps(const RunOptions& options, const roster::PlayerTable& table,
                    const std::vector<IntakeOutcome>& outcomes, ChangesBase& base,
                    platform::AtomicBatch& batch, const StopHandler& stop,
                    std::vector<Change>* changes, const Site& site,
                    platform::WorkerPool* pool = nullptr);

}  // namespace rankgen

#endif  // RANKGEN_RUN_SITE_STEPS_H_
