// The intake of a run: every player's times, from the player's page when it reads well, else from
// the saved times, then the moderators' marks applied. Afterwards every stage time and total of
// the table is final and the pages can be written.
#ifndef RANKGEN_INTAKE_INTAKE_H_
#define RANKGEN_INTAKE_INTAKE_H_

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "platform/worker_pool.h"
#include "rankgen/intake/page_text.h"
#include "rankgen/intake/published_players.h"
#include "roster/player_table.h"

namespace rankgen {

/// What intake found of one player besides its times: how the page read, and what its saved
/// times file held before this run replaced it (what the last run saved), so that the run can
/// tell what changed.
struct IntakeOutcome {
  bool read_well = false;
  /// lc/ID.bak could be read before the run touched it; `saved` then holds its times.
  bool had_saved_file = false;
  std::array<roster::DifficultyBlock, roster::kDifficultyCount> saved{};
  /// After a good reading: the page's times, which lc/ID.bak holds once the player is settled,
  /// also when the marks then void the player.
  std::array<roster::DifficultyBlock, roster::kDifficultyCount> page{};
};

struct PageSource;
struct ScannedPage;

/// How a player of a check was settled, as the run would settle it.
struct PlayerSettled {
  /// A failed page's saved times stand in (loaded, as the table now holds them).
  bool saved_times_loaded = false;
  /// A player new to the site with neither a page that reads nor saved times: no times.
  bool new_player = false;
  /// The run's fatal message where it would stop reading the saved times (a failed page and no
  /// saved times of a published player); the player then has no times. Empty otherwise.
  std::string read_stop;
  /// The errno value that would stop the run replacing the saved file (foreseen), else 0.
  int replace_error = 0;
};

/// What a check plugs into the intake, so that it sees each page exactly as the run reads it.
class IntakeObserver {
 public:
  virtual ~IntakeObserver() = default;
  /// Called once, before the first page, with the minimum times the intake reads with.
  virtual void start(const roster::MinimumTimes& minimum) = 0;
  /// Called on one of the intake's workers once player `index`'s page is scanned and parsed,
  /// before the player is settled; it may keep what it makes of that player only.
  virtual void page_read(const roster::PlayerTable& table, int index, const ScannedPage& page) = 0;
  /// Called on the calling thread, in player order, once player `index` is settled.
  virtual void settled(const roster::PlayerTable& table, int index,
                       const PlayerSettled& settled) = 0;
};

/// The run's intake writes; a check's (`observer` set) writes nothing: each saved file the run
/// would replace is only foreseen, the pages are read whole so that the observer sees their
/// lines, and a player the run would stop at is told to the observer, and the intake goes on.
///
/// `while_reading`, when set, is called once on the calling thread after the workers have begun
/// reading the pages and before the first player is settled, so that the run's own reading of
/// other files costs no time of the intake's. It may read what the workers read but write nothing
/// they read (the saved files and pages). When it returns false the intake returns false at once,
/// with *err untouched and nothing settled.
struct IntakeMode {
  IntakeObserver* observer = nullptr;
  std::function<bool()> while_reading;
};

/// For each player in table order: reads the page; after a good reading saves the times and, for
/// a moderator, applies the moderator's marks; after a failed one reports "FAILED Name" (only for
/// a player with a page address, not "---") and loads the saved times. Then every invalidated
/// player gets no time on all sixty stages. `text` is the run's one page buffer.
///
/// A player whose saved times file does not exist either, and whom `published` does not know
/// (a player new to the site), gets no time on all sixty stages: the intake says "NEW PLAYER
/// Name HAS NO SAVED TIMES YET." and saves those no-times as it saves every player's times.
///
/// Returns false when a saved times file cannot be written or read (a published player's that is
/// missing, or one that exists but cannot be opened); *err then holds the fatal message (without
/// line feed) and its reason, nothing is done for the players after that one (no message, no
/// saved file, no mark), and saved files written before stay written.
///
/// The pages are read, scanned and parsed on the threads of `pool` (or, without one, of a pool
/// of `workers` made for the intake; 0 picks intake_workers()), each with a page buffer of its
/// own, while this thread does everything whose order is defined above, in player order;
/// messages, files and the table come out exactly as with one worker, which uses `text` on this
/// thread. REQUIRES: no other job of `pool` is under way.
///
/// With `outcomes`, it is given one entry per player. After a good reading, a saved file that
/// does not hold the page's times already is read once more (by the worker, before this thread
/// replaces it); after a failed reading, the times loaded are the saved ones.
///
/// A time below its entry of `minimum` (the community's minimum.txt) counts as no time, in the
/// pages and in the saved times alike.
///
/// A replaced saved file's old version is freed by `remover` (one of the intake's own when none
/// is given, which it waits for before it returns).
bool take_in_players(roster::PlayerTable& table, PageText& text, const platform::WorkDir& dir,
                     const platform::MessageSink& messages, const PublishedPlayers& published,
                     platform::FatalError* err, int workers = 0,
                     std::vector<IntakeOutcome>* outcomes = nullptr,
                     const roster::MinimumTimes& minimum = roster::kNoMinimumTimes,
                     platform::OldVersionRemover* remover = nullptr,
                     platform::WorkerPool* pool = nullptr, const IntakeMode& mode = {});

/// The workers a run uses for `player_count` players: one per core the process may use, at most
/// 8, at most one per player. The run's pool has as many, for the intake and the site alike.
int intake_workers(int player_count);

}  // namespace rankgen

#endif  // RANKGEN_INTAKE_INTAKE_H_
