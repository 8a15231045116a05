#include "rankgen/run/run_steps.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"
#include "platform/machine.h"
#include "platform/run_lock.h"
#include "platform/system.h"
#include "platform/worker_pool.h"
#include "rankgen/changes/run_commit.h"
#include "rankgen/intake/page_text.h"
#include "rankgen/intake/published_players.h"
#include "rankgen/intake/saved_times.h"
#include "rankgen/run/record_changes.h"
#include "rankgen/run/site_steps.h"
#include "rankgen/run/static_files.h"
#include "roster/capacities.h"

namespace rankgen {
namespace {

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
// The check takes no lock (it writes nothing) and only foresees whether the run could.
bool lock_folder(const RunOptions& options, bool foresee, platform::RunLock& lock,
                 std::string* err) {
  const std::string lock_name = "file " + std::string(platform::kLockFile);
  if (foresee) {
    const int error = platform::foresee_open_for_writing(options.dir.path(platform::kLockFile));
    if (error == 0) return true;
    *err = platform::cannot("lock", lock_name, std::strerror(error));
    return false;
  }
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
  *err = platform::cannot("lock", lock_name, why);
  return false;
}

// The templates are read only once the last page is, by the site's steps: asked for now, a cold
// run has them from the disk while it reads the pages, instead of waiting for each then.
void read_templates_ahead(const platform::WorkDir& dir) {
  for (std::string_view name :
       {platform::kStageTemplate, platform::kDifficultyTemplate, platform::kRosterTemplate,
        platform::kEliteTemplate, platform::kSecondEliteTemplate, platform::kLeadersTemplate,
        platform::kPlayerTemplate, platform::kPlayersTemplate, platform::kRecordsTemplate,
        platform::kChangesTemplate}) {
    platform::read_ahead(dir.path(name));
  }
}

// A page that fits the writer's buffer is compared with its old version, which is then read
// while the site is rendered, after the intake: asked for now, that read overlaps the pages'
// instead. A larger page is written without reading the old one, so it is not asked for.
void read_compared_pages_ahead(const platform::WorkDir& dir) {
  constexpr std::uint64_t kCompared = platform::AtomicWriter::kBufferSize;
  auto ask = [&](const std::string& name) { platform::read_ahead(dir.path(name), kCompared); };
  ask(platform::roster_page_name());
  for (int stage = 1; stage <= roster::kStageCount; ++stage) ask(platform::stage_page_name(stage));
  for (int difficulty = 1; difficulty <= roster::kDifficultyCount; ++difficulty) {
    ask(platform::difficulty_points_page_name(difficulty));
    ask(platform::difficulty_time_page_name(difficulty));
  }
  ask(platform::elite_page_name());
  ask(platform::second_elite_page_name());
  ask(platform::leaders_page_name());
  ask(platform::players_page_name());
  ask(platform::records_page_name());
  read_static_files_ahead(dir, kCompared);
}

// Files that a killed run was still writing are never read, and the old versions that the last
// run left are no longer needed: they go on the remover's threads while the run goes on.
void clear_stale_temporaries(const platform::WorkDir& dir, platform::OldVersionRemover& remover) {
  remover.remove_left(platform::stale_temporaries(dir.path(platform::kPageDir)));
  remover.remove_left(platform::stale_temporaries(dir.path(platform::kHtmlDir)));
  remover.remove_left(platform::stale_temporaries(
      dir.path(platform::join_path(platform::kHtmlDir, platform::kPlayerSiteDir))));
  remover.remove_left(
      platform::stale_temporaries(dir.path(platform::join_path(platform::kHtmlDir, kStaticDir))));
  // The history's and the state's, and the old versions the last run kept here.
  remover.remove_left(platform::stale_temporaries(dir.root));
}

// Tells the run's pool and remover to end their threads as it goes out of scope, before either is
// joined: told together, their threads end at the same time, while the run frees its buffers,
// rather than one set after the other. (A site that was rendered has closed the pool already.)
class EndThreadsTogether {
 public:
  EndThreadsTogether(platform::WorkerPool& workers, platform::OldVersionRemover& remover)
      : workers_(workers), remover_(remover) {}
  ~EndThreadsTogether() {
    workers_.close();
    remover_.close();
  }
  EndThreadsTogether(const EndThreadsTogether&) = delete;
  EndThreadsTogether& operator=(const EndThreadsTogether&) = delete;

 private:
  platform::WorkerPool& workers_;
  platform::OldVersionRemover& remover_;
};

}  // namespace

bool run_steps(const RunOptions& options, roster::PlayerTable& table, const RunMode& mode,
               RunResult* result) {
  const bool dry_run = mode.check != nullptr;
  auto stop = [&mode](std::string message) {
    return mode.stop(platform::FatalError{std::move(message), {}});
  };
  std::string err;
  platform::RunLock lock;
  if (!lock_folder(options, dry_run, lock, &err) && !stop(err)) return false;
  // The community's shortest times, handed to the intake; 1 second everywhere without the file.
  roster::MinimumTimes minimum;
  if (!read_minimum_times(options.dir, &minimum, &err) && !stop(err)) return false;
  // The community's name and address, for the feed. A site.txt that cannot be taken as written
  // stops the run before it writes anything: no feed goes out under another name or address.
  SiteFile site_file;
  const bool site_taken = read_site_file(options.dir, &site_file, &err);
  if (mode.site_read) {
    mode.site_read(site_file);
  } else if (!site_taken && !stop(err)) {
    return false;
  }
  // Files are put in place by exchange with their old versions, which this frees on threads of
  // its own while the run goes on. The run does not wait for the disk at its end: what is still
  // waiting then, and the site's old versions, are kept in the community's folder under hidden
  // temporary names (never in the site's), and the next run removes them as it starts.
  platform::OldVersionRemover old_versions(options.dir.root);
  // One set of threads for the run: they read the pages, then render the site (joined by more
  // for a site of many pages).
  platform::WorkerPool workers(intake_workers(table.player_count()));
  PageText page_text;
  std::vector<IntakeOutcome> outcomes;
  platform::FatalError intake_stop;
  // The check says in its own words what the intake would say.
  const platform::MessageSink quiet = [](std::string_view) {};

  // What is read and made here before any player is settled touches neither the pages nor the
  // saved files, so it is done while the workers read the pages; a stop here still comes before
  // any message or file of the intake.
  ChangesBase base;
  PublishedPlayers published;
  bool ended_before_intake = false;
  IntakeMode intake_mode;
  intake_mode.observer = mode.check;
  intake_mode.while_reading = [&]() {
    ended_before_intake = true;
    read_templates_ahead(options.dir);
    read_compared_pages_ahead(options.dir);
    if (!dry_run) clear_stale_temporaries(options.dir, old_versions);
    // What the changes are judged against, as the last complete run left it: a run stopped after
    // its state has its lines put in the history first, and a run without a state takes the
    // saved times as they are before the intake replaces them. Without the lock (the check) it
    // is read so that it is never torn.
    if (dry_run) {
      read_changes_base_unlocked(options.dir, options.messages, &base);
    } else {
      read_changes_base(options.dir, options.messages, &base);
    }
    if (!complete_last_commit(options.dir, base, &err, dry_run) && !stop(err)) return false;
    if (!base.have_state &&
        !write_first_state(options.dir, saved_players(options.dir, table), base, &err, dry_run) &&
        !stop(err)) {
      return false;
    }
    // The players the site showed, so that only a player it never showed may go without saved
    // times: read once, when the intake first settles a player with neither a page that reads
    // nor saved times (the run replaces the file only when it publishes).
    published = read_published_players(options.dir);
    ended_before_intake = false;
    return true;
  };
  if (!take_in_players(table, page_text, options.dir, dry_run ? quiet : options.messages, published,
                       &intake_stop, 0, &outcomes, minimum, &old_versions, &workers, intake_mode)) {
    if (ended_before_intake || !mode.stop(intake_stop)) return false;
  }
  apply_state(base, table, outcomes);
  // The site's new files need the room that the last run's old versions still hold.
  old_versions.wait_for_left();
  // The site's own old versions are kept for the next run (AtomicBatch::commit leaves them), so
  // the remover's threads end once the saved files' are freed, while the site is made, rather
  // than at the run's end.
  old_versions.end_when_idle();

  platform::AtomicBatch site(
      dry_run ? platform::AtomicBatch::kDryRun : platform::AtomicBatch::kWrite, &old_versions);
  const StopHandler site_stop = [&](const std::string& message) {
    result->site_stopped = true;
    return stop(message);
  };
  // Declared last, so that it is the first to go: nothing after the site's steps uses either.
  const EndThreadsTogether end_threads(workers, old_versions);
  const bool done = run_site_steps(options, table, outcomes, base, site, site_stop,
                                   &result->changes, site_file.site, &workers);
  if (dry_run) result->foreseen = site.foreseen();
  return done;
}

}  // namespace rankgen
