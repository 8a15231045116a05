#include "rankgen/intake/intake.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/atomic_writer.h"
#include "platform/machine.h"
#include "platform/worker_pool.h"
#include "rankgen/intake/invalid_marks.h"
#include "rankgen/intake/page_check.h"
#include "rankgen/intake/page_scanner.h"
#include "rankgen/intake/saved_times.h"
#include "rankgen/intake/times_parser.h"
#include "roster/capacities.h"

namespace rankgen {
namespace {

// More workers than this gain nothing: the pages are read from memory or one disk, and the
// saved times are put in place by one thread in player order.
constexpr int kMostWorkers = 8;
// How far ahead of the pages being read the saved files are asked for (see take_in_players).
constexpr int kSavedFilesAhead = 1024;

// New saved files that the workers make ahead of their players' turn, so that the calling thread,
// which settles one player after another, only has to put each in place: making a file costs
// more than exchanging it. They are written over the old versions that earlier players'
// exchanges left (SpareFiles), so that replacing every saved file frees and allocates almost
// nothing, and such a file is written out before it is handed over, which on a worker waits for
// no one. Each made file waits on the disk beside the one it replaces, so only players within a
// few of the one being settled get theirs made: a worker that has just read such a player's page
// makes it at once; the others are made once every page has been claimed, by the job's last
// items, one per worker, which go through the players in order, each waiting for its player to
// come within reach (so that no worker waits while pages are left to read). A player whose file
// is not made by the time the calling thread comes to them is taken by it and made there, as
// without workers, so that a file that cannot be made fails in its turn, with its message.
class SavedFilesAhead {
 public:
  SavedFilesAhead(int count, platform::OldVersionRemover& remover)
      : state_(new std::atomic<int>[static_cast<std::size_t>(count)]), spares_(remover) {
    for (int i = 0; i < count; ++i) state_[static_cast<std::size_t>(i)].store(kUnread);
  }

  /// The old versions that the files made ahead are written over, instead of being freed.
  platform::SpareFiles& spares() { return spares_; }

  /// On the worker that read player i's page: whether to make the file now.
  bool make_now(int i) const { return i < settled_.load(std::memory_order_acquire) + kReach; }
  /// On that worker, after the reading, which the player's state publishes: whether the file is
  /// left to be made later.
  void read(int i, bool later) {
    state_[static_cast<std::size_t>(i)].store(later ? kToMake : kNothing,
                                              std::memory_order_release);
  }
  /// On a worker making the files left for later: the next player to look at, count or more when
  /// there is none.
  int next_later() { return next_later_.fetch_add(1, std::memory_order_relaxed); }
  /// On that worker: waits until player i, whose page has been read, is within reach and claims
  /// the making of the file. False when the player has nothing left to make, the calling thread
  /// took it, or the intake is ending.
  bool claim_later(int i) {
    std::atomic<int>& state = state_[static_cast<std::size_t>(i)];
    if (state.load(std::memory_order_acquire) != kToMake) return false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      reach_.wait(lock, [&] { return ending_ || i < settled_.load() + kReach; });
      if (ending_) return false;
    }
    int expected = kToMake;
    return state.compare_exchange_strong(expected, kMaking, std::memory_order_acq_rel);
  }
  /// On that worker, once it has made player i's file (or failed to) after claiming it.
  void made(int i) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      state_[static_cast<std::size_t>(i)].store(kMade, std::memory_order_release);
    }
    made_.notify_all();
  }
  /// On the calling thread, once player i's page is read: waits for the file left for later when
  /// a worker is making it. A file left for later that no worker claimed yet is the calling
  /// thread's to make from then on.
  void wait_if_making(int i) {
    std::atomic<int>& state = state_[static_cast<std::size_t>(i)];
    int expected = kToMake;
    if (state.compare_exchange_strong(expected, kTaken, std::memory_order_acq_rel) ||
        expected != kMaking) {
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    made_.wait(lock, [&state] { return state.load(std::memory_order_acquire) == kMade; });
  }
  /// On the calling thread, after player i is settled. The waiting workers are woken a few
  /// players at a time, which spares this thread a wake-up for every player.
  void settled(int i) {
    settled_.store(i + 1, std::memory_order_release);
    if ((i + 1) % kWakeEvery == 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      reach_.notify_all();
    }
  }
  /// Lets every waiting worker go, making nothing more; before the job is stopped.
  void end() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    reach_.notify_all();
  }

 private:
  static constexpr int kReach = 32;
  static constexpr int kWakeEvery = 8;
  enum State { kUnread, kNothing, kToMake, kMaking, kMade, kTaken };
  std::unique_ptr<std::atomic<int>[]> state_;
  std::atomic<int> settled_{0};
  std::atomic<int> next_later_{0};
  std::mutex mutex_;
  std::condition_variable reach_;  // the calling thread settled more players, or the end came
  std::condition_variable made_;   // a worker made a file left for later
  bool ending_ = false;
  platform::SpareFiles spares_;
};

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
  bool good = false;
  // The record's times with what the page gave written over them: after a failed reading the
  // stages found before the failure count, as the saved times reading starts from them.
  std::array<roster::DifficultyBlock, roster::kDifficultyCount> difficulty{};
  bool saved_file_current = false;  // the saved file already holds these times
  // The new saved file, complete under its temporary name, when a worker made it ahead.
  std::unique_ptr<platform::AtomicWriter> saved_file;
  std::string message;      // what the reading reported (no line end), if anything
  std::vector<int> marked;  // players named in a moderator's marks
  // After a good reading, when asked for: the saved file as it was (had_saved_file, saved).
  IntakeOutcome before;
};

// The player's new saved file, made ahead and kept in the reading; left to the calling thread
// when it cannot be made.
void make_saved_file(const roster::PlayerRecord& player, const platform::WorkDir& dir,
                     const SavedTimesText& text, platform::SpareFiles& spares, PageReading& out) {
  auto made = std::make_unique<platform::AtomicWriter>();
  if (prepare_saved_file(player, dir, text, *made, &spares)) out.saved_file = std::move(made);
}

// The steps of one player that only read the table and files: the page is scanned and parsed;
// after a good reading the saved file is compared with the times (when unchanged files may be
// kept) and a moderator's page is searched for marks. With `keep_before`, the saved file's times
// are also kept as they were, before the calling thread replaces the file: a file that holds the
// page's times already holds these very times and is not read again.
//
// With `ahead`, a saved file that does not hold the times yet is made anew now or left to be made
// later (SavedFilesAhead); the old one stays in place until the player is settled.
//
// An observer is shown the page as it was read: the page is then read whole, and its lines are
// noted in the one scan.
void read_player(const roster::PlayerTable& table, int i, PageText& text,
                 const platform::WorkDir& dir, const roster::MinimumTimes& minimum,
                 bool keep_unchanged, bool keep_before, IntakeObserver* observer,
                 SavedFilesAhead* ahead, PageReading& out) {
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
  if (!out.good) {
    if (ahead) ahead->read(i, false);
    return;
  }
  const SavedTimesText saved_text(times);
  if (keep_unchanged) out.saved_file_current = saved_file_holds(player, dir, saved_text);
  bool later = false;
  if (ahead && !out.saved_file_current) {
    if (ahead->make_now(i)) {
      make_saved_file(player, dir, saved_text, ahead->spares(), out);
    } else {
      later = true;
    }
  }
  if (keep_before) {
    out.before.read_well = true;
    roster::PlayerRecord old;
    old.page_id = player.page_id;
    out.before.had_saved_file =
        out.saved_file_current || load_saved_times(old, dir, nullptr, minimum);
    out.before.saved = out.saved_file_current ? times.difficulty : old.difficulty;
  }
  if (player.is_moderator) find_invalid_marks(table, i, dir, text, &out.marked);
  if (ahead) ahead->read(i, later);
}

// Asks for player `i`'s page ahead (platform::read_ahead), if there is one.
void ask_for_page(const roster::PlayerTable& table, int i, const platform::WorkDir& dir) {
  if (i >= table.player_count()) return;
  platform::read_ahead(dir.path(platform::player_page_name(table[i].page_id)));
}

// Asks for player `i`'s saved file ahead, if there is one.
void ask_for_saved_file(const roster::PlayerTable& table, int i, const platform::WorkDir& dir) {
  if (i >= table.player_count()) return;
  platform::read_ahead(dir.path(platform::saved_times_name(table[i].page_id)));
}

// Replaces the player's saved file, with the one made ahead when there is one; in a check
// (`settled` given) only foresees it.
bool save_player(const roster::PlayerRecord& player, const platform::WorkDir& dir,
                 platform::OldVersionRemover& remover, platform::FatalError* err,
                 PlayerSettled* settled, std::unique_ptr<platform::AtomicWriter>* made = nullptr) {
  if (settled) {
    settled->replace_error =
        platform::foresee_replace(dir.path(platform::saved_times_name(player.page_id)));
    return true;
  }
  if (made && *made) {
    const bool saved = replace_saved_file(player, **made, &err->message, &remover, &err->reason);
    made->reset();
    return saved;
  }
  return replace_saved_file(player, dir, SavedTimesText(player), &err->message, &remover,
                            &err->reason);
}

// The steps of one player that the run orders: messages, the saved times file, the marks.
// With `outcome`, it is told how the page read and what the saved file held before. In a check
// (`settled` given) nothing is written and nothing stops it: what would is told in *settled.
bool settle_player(roster::PlayerTable& table, int i, PageReading& reading,
                   const platform::WorkDir& dir, const roster::MinimumTimes& minimum,
                   const platform::MessageSink& messages, const PublishedPlayers& published,
                   platform::OldVersionRemover& remover, platform::FatalError* err,
                   IntakeOutcome* outcome, PlayerSettled* settled) {
  roster::PlayerRecord& player = table[i];
  player.difficulty = reading.difficulty;
  if (!reading.message.empty()) platform::send(messages, reading.message);
  if (reading.good) {
    if (!reading.saved_file_current &&
        !save_player(player, dir, remover, err, settled, &reading.saved_file)) {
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

}  // namespace

int intake_workers(int player_count) {
  return std::clamp(std::min(platform::usable_cores(), kMostWorkers), 1, std::max(player_count, 1));
}

bool take_in_players(roster::PlayerTable& table, PageText& text, const platform::WorkDir& dir,
                     const platform::MessageSink& messages, const PublishedPlayers& published,
                     platform::FatalError* err, int workers, std::vector<IntakeOutcome>* outcomes,
                     const roster::MinimumTimes& minimum,
                     platform::OldVersionRemover* given_remover, platform::WorkerPool* pool,
                     const IntakeMode& mode) {
  IntakeObserver* const observer = mode.observer;
  if (observer) observer->start(minimum);
  const bool keep_unchanged = page_dir_takes_files(dir, observer != nullptr);
  const int count = table.player_count();
  const bool keep_before = outcomes != nullptr;
  auto outcome = [outcomes](int i) {
    return outcomes ? &(*outcomes)[static_cast<std::size_t>(i)] : nullptr;
  };
  // The calling thread is what the whole run waits on, so the freeing of the saved files that it
  // replaces is left to other threads.
  platform::OldVersionRemover own_remover;
  platform::OldVersionRemover& remover = given_remover ? *given_remover : own_remover;
  std::unique_ptr<platform::WorkerPool> own_pool;
  if (pool == nullptr) {
    own_pool =
        std::make_unique<platform::WorkerPool>(workers > 0 ? workers : intake_workers(count));
    pool = own_pool.get();
  }
  // Only where the workers' readings may stand beside the run's writing: a check writes nothing,
  // and a folder that takes no new files makes none ahead either.
  std::unique_ptr<SavedFilesAhead> ahead;
  if (observer == nullptr && keep_unchanged && pool->threads() > 0) {
    ahead = std::make_unique<SavedFilesAhead>(count, remover);
  }
  auto settle = [&](int i, PageReading& reading) {
    PlayerSettled told;
    if (!settle_player(table, i, reading, dir, minimum, messages, published, remover, err,
                       outcome(i), observer ? &told : nullptr)) {
      return false;
    }
    if (observer) observer->settled(table, i, told);
    return true;
  };
  // Workers read the pages, each into a page buffer of its own, claiming players in table
  // order; this thread settles them in that order as their readings come in. Workers only read
  // the table (names, page ids, the moderator flag, and the times of the player they claimed)
  // and write only that player's reading, which may hold the player's new saved file made ahead
  // under a temporary name; only this thread puts it in place. This thread writes a player's times
  // only once the reading is done, and `invalidated`, which no worker reads. Without threads, the
  // pool has this thread read each page, with `text`, just before settling it.
  //
  // A worker makes its page buffer with its first page, and each reading as it reads the page:
  // the memory is then touched on the workers, while they wait for the disk, and this thread
  // has the pages asked for sooner.
  std::vector<std::unique_ptr<PageText>> texts(
      pool->threads() > 0 ? static_cast<std::size_t>(pool->slots()) : 0);
  // Each worker asks for the page a little beyond those the workers hold: from a cold cache it
  // is then on its way before anyone needs it. The workers' first pages also ask for the pages
  // between, which no later one asks for.
  const int held = pool->threads();
  const int read_ahead = 2 * held;
  // The saved files, compared right after their pages, are a block each, wherever on the disk
  // each was last written: asked for only a few at a time, each would wait its turn behind the
  // pages. The first item asks for those of the first kSavedFilesAhead players at once (but the
  // workers' own first ones, which they read at once), and each item for one more beyond them,
  // so that the disk has them all in its queue and takes them in its own order.
  const int saved_ahead = held > 0 ? kSavedFilesAhead : 0;
  std::vector<std::unique_ptr<PageReading>> readings(static_cast<std::size_t>(count));
  // A fatal stop returns at once: the job is stopped, and no player after this one is settled,
  // so no saved file is replaced for them (the files made ahead for them go with `readings`).
  // With files made ahead, the items after the pages, one per worker, make those left for later.
  const int items = ahead ? count + pool->threads() : count;
  platform::PoolJob reading_job(*pool, items, [&](int i, int slot) {
    if (i >= count) {
      for (int player = ahead->next_later(); player < count; player = ahead->next_later()) {
        if (!ahead->claim_later(player)) continue;
        PageReading& reading = *readings[static_cast<std::size_t>(player)];
        roster::PlayerRecord times;
        times.difficulty = reading.difficulty;
        make_saved_file(table[player], dir, SavedTimesText(times), ahead->spares(), reading);
        ahead->made(player);
      }
      return;
    }
    if (i < held) ask_for_page(table, i + held, dir);
    if (read_ahead > 0) ask_for_page(table, i + read_ahead, dir);
    if (saved_ahead > 0) {
      if (i == 0) {
        for (int later = held; later < saved_ahead; ++later) ask_for_saved_file(table, later, dir);
      }
      ask_for_saved_file(table, i + saved_ahead, dir);
    }
    PageText* own = &text;
    if (!texts.empty()) {
      std::unique_ptr<PageText>& made = texts[static_cast<std::size_t>(slot)];
      if (!made) made = std::make_unique<PageText>();
      own = made.get();
    }
    // In place before the reading is published (the player's state, the item done), so that
    // whoever then takes the reading up finds it.
    std::unique_ptr<PageReading>& reading = readings[static_cast<std::size_t>(i)];
    reading = std::make_unique<PageReading>();
    read_player(table, i, *own, dir, minimum, keep_unchanged, keep_before, observer, ahead.get(),
                *reading);
  });
  // However the intake ends, no worker is left waiting for a player's turn.
  struct EndAhead {
    SavedFilesAhead* ahead;
    ~EndAhead() {
      if (ahead) ahead->end();
    }
  } end_ahead{ahead.get()};
  // Made while the workers read already.
  if (outcomes) outcomes->assign(static_cast<std::size_t>(count), IntakeOutcome());
  if (mode.while_reading && !mode.while_reading()) return false;
  for (int i = 0; i < count; ++i) {
    reading_job.wait_for(i);
    if (ahead) ahead->wait_if_making(i);
    if (!settle(i, *readings[static_cast<std::size_t>(i)])) return false;
    if (ahead) ahead->settled(i);
  }
  // Only now, so that a mark counts wherever its target stands in the table, and the target's
  // saved file keeps the times of its page.
  for (roster::PlayerRecord& player : table.records) {
    if (player.invalidated) roster::give_no_times(player);
  }
  return true;
}

}  // namespace rankgen
