#include "rankgen/run/run.h"

#include <cstdio>
#include <string>

#include "platform/atomic_writer.h"
#include "platform/run_lock.h"
#include "rankgen/changes/run_commit.h"
#include "rankgen/changes/site_file.h"
#include "rankgen/intake/intake.h"
#include "rankgen/intake/page_text.h"
#include "rankgen/intake/published_players.h"
#include "rankgen/intake/saved_times.h"
#include "rankgen/run/record_changes.h"
#include "rankgen/run/site_steps.h"
#include "rankgen/run/static_files.h"
#include "roster/roster_reader.h"

namespace rankgen {
namespace {

int fatal(const RunOptions& options, std::string_view message) {
  return platform::send_fatal(options.messages, message);
}

int fatal(const RunOptions& options, const platform::FatalError& stop) {
  return platform::send_fatal(options.messages, options.reasons, stop);
}

// A roster fault names its entry but not where the file holds it; the reason does, so that the
// operator finds the line (a fault that stops the roster before any line has its reason in the
// message already).
platform::FatalError roster_stop(const roster::RosterFault& fault) {
  platform::FatalError stop{fault.message, {}};
  if (fault.line > 0) {
    stop.reason = std::string(platform::kRosterFile) + ":" + std::to_string(fault.line) + ": " +
                  (fault.detail.empty() ? "the first line of the entry at fault (its page id)"
                                        : fault.detail);
  }
  return stop;
}

std::string seconds_text(std::chrono::milliseconds wait) {
  char text[32];
  if (wait.count() % 1000 == 0) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(wait.count() / 1000));
  } else {
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(wait.count()) / 1000);
  }
  return text;
}

// Two runs at once would each find the same changes and record them twice; the second waits.
bool lock_folder(const RunOptions& options, platform::RunLock& lock, std::string* err) {
  std::string why;
  switch (lock.lock(options.dir.path(platform::kLockFile), options.lock_wait, &why)) {
    case platform::RunLock::Result::kLocked:
      return true;
    case platform::RunLock::Result::kBusy:
      *err = "Another rankgen is running in this folder (it holds " +
             std::string(platform::kLockFile) + ") and did not end within " +
             seconds_text(options.lock_wait) + " seconds; nothing was written";
      return false;
    case platform::RunLock::Result::kError:
      break;
  }
  *err = platform::cannot("lock", "file " + std::string(platform::kLockFile), why);
  return false;
}

}  // namespace

int run_rankgen(const RunOptions& options) {
  roster::PlayerTable table;
  std::string err;
  roster::RosterFault fault;
  if (!roster::read_roster(options.dir, &table, &fault)) return fatal(options, roster_stop(fault));
  platform::RunLock lock;
  if (!lock_folder(options, lock, &err)) return fatal(options, err);
  // The community's shortest times, handed to the intake; 1 second everywhere without the file.
  roster::MinimumTimes minimum;
  if (!read_minimum_times(options.dir, &minimum, &err)) return fatal(options, err);
  // The community's name and address, for the feed. A site.txt that cannot be taken as written
  // stops the run before it writes anything: no feed goes out under another name or address.
  SiteFile site_file;
  if (!read_site_file(options.dir, &site_file, &err)) return fatal(options, err);

  // Files that a killed run was still writing are never read; clear them away.
  platform::remove_stale_temporaries(options.dir.path(platform::kPageDir));
  platform::remove_stale_temporaries(options.dir.path(platform::kHtmlDir));
  platform::remove_stale_temporaries(
      options.dir.path(platform::join_path(platform::kHtmlDir, platform::kPlayerSiteDir)));
  platform::remove_stale_temporaries(
      options.dir.path(platform::join_path(platform::kHtmlDir, kStaticDir)));
  platform::remove_stale_temporaries(options.dir.root);  // the history's and the state's

  // What the changes are judged against, as the last complete run left it: a run stopped after
  // its state has its lines put in the history first, and a run without a state takes the saved
  // times as they are before the intake replaces them.
  ChangesBase base;
  read_changes_base(options.dir, options.messages, &base);
  if (!complete_last_commit(options.dir, base, &err)) return fatal(options, err);
  if (!base.have_state &&
      !write_first_state(options.dir, saved_players(options.dir, table), base, &err)) {
    return fatal(options, err);
  }

  // Read before the intake, which may replace nothing of it, and read once: the players the site
  // showed, so that only a player it never showed may go without saved times.
  const PublishedPlayers published = read_published_players(options.dir);
  // Files are put in place by exchange with their old versions, which this frees on threads of
  // its own while the run goes on; the run ends once they are gone.
  platform::OldVersionRemover old_versions;
  // One set of threads for the run: they read the pages, then render the site.
  platform::WorkerPool workers(intake_workers(table.player_count()));
  PageText page_text;
  std::vector<IntakeOutcome> outcomes;
  platform::FatalError stop;
  if (!take_in_players(table, page_text, options.dir, options.messages, published, &stop, 0,
                       &outcomes, minimum, &old_versions, &workers)) {
    return fatal(options, stop);
  }
  apply_state(base, table, outcomes);

  platform::AtomicBatch site(platform::AtomicBatch::kWrite, &old_versions);
  std::vector<Change> changes;
  std::string stopped;
  const StopHandler end_here = [&stopped](const std::string& message) {
    stopped = message;
    return false;
  };
  if (!run_site_steps(options, table, outcomes, base, site, end_here, &changes, site_file.site,
                      &workers)) {
    return fatal(options, stopped);
  }
  return 0;
}

}  // namespace rankgen
