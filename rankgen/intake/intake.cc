#include "rankgen/intake/intake.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/atomic_writer.h"
#include "platform/machine.h"
#include "rankgen/intake/invalid_marks.h"
#include "rankgen/intake/page_check.h"
#include "rankgen/intake/page_scanner.h"
#include "rankgen/intake/saved_times.h"
#include "rankgen/intake/times_parser.h"
#include "roster/capacities.h"

namespace rankgen {
namespace {

// More workers than this gain nothing: the pages are read from memory or one disk, and the
// saved times are written by one thread in player order.
constexpr int kMostWorkers = 8;

// True when a new file can be made in lc/. Saved files that already hold a player's times are
// left in place, which spares most of a run's writing; that is only sound while the folder could
// take a new one, so that a folder that cannot be written still stops the run at the first good
// reading, as it always has.
bool page_dir_takes_files(const platform::WorkDir& dir, bool foresee) {
  if (foresee) return platform::foresee_new_file_in(dir.path(platform::kPageDir)) == 0;
  platform::AtomicWriter probe;
  return probe.open(dir.path(platform::join_path(platform::kPageDir, "write-check")));
}

// What reading one player's page gives before anything whose order the run defines is done with
// it. The record itself is left alone until then, so that a run stopped at a player leaves the
// records after it as they were.
struct PageReading {
  std::atomic<bool> ready{false};
  bool good = false;
  // The record's times with what the page gave written over them: after a failed reading the
  // stages found before the failure count, as the saved times reading starts from them.
  std::array<roster::DifficultyBlock, roster::kDifficultyCount> difficulty{};
  bool saved_file_current = false;  // the saved file already holds these times
  std::string message;              // what the reading reported (no line end), if anything
  std::vector<int> marked;          // players named in a moderator's marks
  // After a good reading, when asked for: the saved file as it was (had_saved_file, saved).
  IntakeOutcome before;
};

// The steps of one player that only read the table and files: the page is scanned and parsed;
// after a good reading the saved file is compared with the times (when unchanged files may be
// kept) and a moderator's page is searched for marks. With `keep_before`, the saved file's times
// are also kept as they were, before the calling thread replaces the file: a file that holds the
// page's times already holds these very times and is not read again.
//
// An observer is shown the page as it was read: the page is then read whole, and its lines are
// noted in the one scan.
void read_player(const roster::PlayerTable& table, int i, PageText& text,
                 const platform::WorkDir& dir, const roster::MinimumTimes& minimum,
                 bool keep_unchanged, bool keep_before, IntakeObserver* observer,
                 PageReading& out) {
  const roster::PlayerRecord& player = table[i];
  roster::PlayerRecord times;
  times.difficulty = player.difficulty;
  int found = 0;
  if (observer) {
    const PageSource source = read_page_source(player, dir);
    std::vector<int> line_ends;
    ScannedPage page{&source, {}, ScanEnd::kGivenUp, &line_ends, text.capacity(), false};
    text.clear();
    if (source.opened) page.end = scan_page_lines(source.text, text, &line_ends);
    page.text = text.view();
    found = parse_page_text(page.text, times, minimum);
    page.reads_well = found == roster::kStageCount;
    observer->page_read(table, i, page);
  } else {
    scan_page(player, dir, text);
    found = parse_page_text(text.view(), times, minimum);
  }
  out.difficulty = times.difficulty;
  out.good = found == roster::kStageCount;
  if (!out.good && found > 0) out.message = stage_error_message(found, player.display_name);
  if (!out.good) return;
  if (keep_unchanged) out.saved_file_current = saved_file_holds(player, dir, SavedTimesText(times));
  if (keep_before) {
    out.before.read_well = true;
    roster::PlayerRecord old;
    old.page_id = player.page_id;
    out.before.had_saved_file =
        out.saved_file_current || load_saved_times(old, dir, nullptr, minimum);
    out.before.saved = out.saved_file_current ? times.difficulty : old.difficulty;
  }
  if (player.is_moderator) find_invalid_marks(table, i, dir, text, &out.marked);
}

// Replaces the player's saved file; in a check (`settled` given) only foresees it.
bool save_player(const roster::PlayerRecord& player, const platform::WorkDir& dir,
                 platform::OldVersionRemover& remover, platform::FatalError* err,
                 PlayerSettled* settled) {
  if (settled) {
    settled->replace_error =
        platform::foresee_replace(dir.path(platform::saved_times_name(player.page_id)));
    return true;
  }
  return replace_saved_file(player, dir, SavedTimesText(player), &err->message, &remover,
                            &err->reason);
}

// The steps of one player that the run orders: messages, the saved times file, the marks.
// With `outcome`, it is told how the page read and what the saved file held before. In a check
// (`settled` given) nothing is written and nothing stops it: what would is told in *settled.
bool settle_player(roster::PlayerTable& table, int i, const PageReading& reading,
                   const platform::WorkDir& dir, const roster::MinimumTimes& minimum,
                   const platform::MessageSink& messages, const PublishedPlayers& published,
                   platform::OldVersionRemover& remover, platform::FatalError* err,
                   IntakeOutcome* outcome, PlayerSettled* settled) {
  roster::PlayerRecord& player = table[i];
  player.difficulty = reading.difficulty;
  if (!reading.message.empty()) platform::send(messages, reading.message);
  if (reading.good) {
    if (!reading.saved_file_current && !save_player(player, dir, remover, err, settled)) {
      return false;
    }
    for (int marked : reading.marked) table[marked].invalidated = 1;
    if (outcome) {
      *outcome = reading.before;
      outcome->page = reading.difficulty;
    }
    return true;
  }
  if (roster::has_page_url(player)) platform::send(messages, "FAILED " + player.display_name);
  if (load_saved_times(player, dir, &err->message, minimum, &err->reason)) {
    if (outcome) *outcome = {false, true, player.difficulty};
    if (settled) settled->saved_times_loaded = true;
    return true;
  }
  // A published player's times would be lost, and a file that stands there but cannot be read
  // may hold them: both stop the run. A player the site never showed loses nothing.
  if (!published.is_new(player.page_id) || !saved_file_absent(player, dir)) {
    if (!settled) return false;
    // The check goes on, with no times for this player.
    settled->read_stop = std::move(err->message);
    roster::give_no_times(player);
    if (outcome) *outcome = {false, false, player.difficulty};
    err->message.clear();
    err->reason.clear();
    return true;
  }
  platform::send(messages, new_player_message(player.display_name));
  roster::give_no_times(player);
  if (settled) settled->new_player = true;
  if (!save_player(player, dir, remover, err, settled)) return false;
  err->message.clear();
  err->reason.clear();
  if (outcome) *outcome = {false, false, player.difficulty};
  return true;
}

// Workers read the pages in parallel, each into its own page buffer, claiming players in table
// order; the calling thread settles them in that order as their readings come in. Workers only
// read the table (names, page ids, the moderator flag, and the times of the player they claimed)
// and write only that player's reading. The calling thread writes a player's times only once the
// reading is ready, and `invalidated`, which no worker reads.
class ParallelIntake {
 public:
  ParallelIntake(const roster::PlayerTable& table, const platform::WorkDir& dir,
                 const roster::MinimumTimes& minimum, bool keep_unchanged, bool keep_before,
                 IntakeObserver* observer, int workers)
      : table_(table),
        dir_(dir),
        minimum_(minimum),
        keep_unchanged_(keep_unchanged),
        keep_before_(keep_before),
        observer_(observer),
        readings_(static_cast<std::size_t>(table.player_count())) {
    // Each worker asks for the page a little beyond those the workers hold, so that a page
    // waiting on the disk is on its way before anyone needs it.
    read_ahead_ = 2 * workers;
    for (int w = 0; w < workers; ++w) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // the system gives no more threads; those started do the work
      }
    }
  }
  ~ParallelIntake() {
    stop_.store(true);
    for (std::thread& t : threads_) t.join();
  }

  /// False when not even one worker could be started; then nothing is read.
  bool started() const { return !threads_.empty(); }

  const PageReading& wait_for(int i) {
    PageReading& r = readings_[static_cast<std::size_t>(i)];
    if (!r.ready.load(std::memory_order_acquire)) {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [&r] { return r.ready.load(std::memory_order_acquire); });
    }
    return r;
  }

 private:
  void work() {
    PageText text;
    const int count = table_.player_count();
    while (!stop_.load(std::memory_order_relaxed)) {
      const int i = next_.fetch_add(1);
      if (i >= count) break;
      if (i + read_ahead_ < count) {
        platform::read_ahead(
            dir_.path(platform::player_page_name(table_[i + read_ahead_].page_id)));
      }
      PageReading& r = readings_[static_cast<std::size_t>(i)];
      read_player(table_, i, text, dir_, minimum_, keep_unchanged_, keep_before_, observer_, r);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        r.ready.store(true, std::memory_order_release);
      }
      ready_.notify_one();
    }
  }

  const roster::PlayerTable& table_;
  const platform::WorkDir& dir_;
  const roster::MinimumTimes& minimum_;
  const bool keep_unchanged_;
  const bool keep_before_;
  IntakeObserver* const observer_;
  std::vector<PageReading> readings_;
  int read_ahead_ = 0;
  std::atomic<int> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::thread> threads_;  // last, so that they start once the rest is in place
};

}  // namespace

int intake_workers(int player_count) {
  return std::clamp(std::min(platform::usable_cores(), kMostWorkers), 1, std::max(player_count, 1));
}

bool take_in_players(roster::PlayerTable& table, PageText& text, const platform::WorkDir& dir,
                     const platform::MessageSink& messages, const PublishedPlayers& published,
                     platform::FatalError* err, int workers, std::vector<IntakeOutcome>* outcomes,
                     const roster::MinimumTimes& minimum,
                     platform::OldVersionRemover* given_remover, const IntakeMode& mode) {
  IntakeObserver* const observer = mode.observer;
  if (observer) observer->start(minimum);
  const bool keep_unchanged = page_dir_takes_files(dir, observer != nullptr);
  const int count = table.player_count();
  const bool keep_before = outcomes != nullptr;
  if (outcomes) outcomes->assign(static_cast<std::size_t>(count), IntakeOutcome());
  auto outcome = [outcomes](int i) {
    return outcomes ? &(*outcomes)[static_cast<std::size_t>(i)] : nullptr;
  };
  if (workers <= 0) workers = intake_workers(count);
  bool settled = false;
  // The calling thread is what the whole run waits on, so the freeing of the saved files that it
  // replaces is left to other threads.
  platform::OldVersionRemover own_remover;
  platform::OldVersionRemover& remover = given_remover ? *given_remover : own_remover;
  auto settle = [&](int i, const PageReading& reading) {
    PlayerSettled told;
    if (!settle_player(table, i, reading, dir, minimum, messages, published, remover, err,
                       outcome(i), observer ? &told : nullptr)) {
      return false;
    }
    if (observer) observer->settled(table, i, told);
    return true;
  };
  if (workers > 1) {
    // A fatal stop returns at once: the workers are stopped, and no player after this one is
    // settled, so no saved file is written for them.
    ParallelIntake intake(table, dir, minimum, keep_unchanged, keep_before, observer, workers);
    if (intake.started()) {
      for (int i = 0; i < count; ++i) {
        if (!settle(i, intake.wait_for(i))) return false;
      }
      settled = true;
    }
  }
  if (!settled) {
    for (int i = 0; i < count; ++i) {
      PageReading reading;
      read_player(table, i, text, dir, minimum, keep_unchanged, keep_before, observer, reading);
      if (!settle(i, reading)) return false;
    }
  }
  // Only now, so that a mark counts wherever its target stands in the table, and the target's
  // saved file keeps the times of its page.
  for (roster::PlayerRecord& player : table.records) {
    if (player.invalidated) roster::give_no_times(player);
  }
  return true;
}

}  // namespace rankgen
