// How a run's changes are recorded exactly once, whatever stops it. The state file changes.state
// (run_state.h) is the commit point: a run writes it with its changes and the players' times of the
// next comparison, then the history changes.txt and the records records.txt, each carrying the
// state's run number on its first line. A run that finds the state one run ahead of the history
// (or of the records) appends the state's lines there first, so a run stopped after the state keeps
// its changes once; a run stopped before it has recorded nothing, and the next one, comparing with
// the same state, finds the same changes again. The saved times lc/ID.bak are replaced while the
// pages are read and serve as the "before" only where there is no state yet.
//
// The order within a run: read_changes_base, complete_last_commit, then (no state)
// write_first_state before the intake; after it the state applied to the intake's outcomes
// (rankgen/run/record_changes.h), the detection, and commit_changes.
#ifndef RANKGEN_CHANGES_RUN_COMMIT_H_
#define RANKGEN_CHANGES_RUN_COMMIT_H_

#include <ctime>
#include <string>
#include <vector>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "rankgen/changes/change_detection.h"
#include "rankgen/changes/history.h"
#include "rankgen/changes/run_state.h"

namespace rankgen {

inline constexpr std::string_view kRecordsSignature = "# rankgen records v1";
/// records.txt: the record and shared-record lines of the history, every one kept.
inline constexpr HistoryFormat kRecordsHistory{platform::kRecordsFile, kRecordsSignature,
                                               "a history of records", 0, 0};

/// What a run's changes are judged against and added to, as the last complete run left it; the
/// commit of a run stopped after its state is completed here, in memory.
struct ChangesBase {
  History history;
  History records;
  /// changes.state exists and could be read; `state` then holds it.
  bool have_state = false;
  RunState state;
  /// The files lack what the state or the history holds and must be written before anything else
  /// (the state's lines appended, records.txt seeded from the history).
  bool history_behind = false;
  bool records_behind = false;
};

/// Reads the history, then the state, then the records of `dir` (with a message for each line
/// that cannot be read, as read_history gives them, and "changes.state line N: WHY; the saved
/// times serve as the last run's" for a state that cannot be read, which then counts as none).
/// Appends the state's lines to the history when its run is the history's next one, and to the
/// records likewise; a missing records.txt is seeded from the history's record lines.
void read_changes_base(const platform::WorkDir& dir, const platform::MessageSink& messages,
                       ChangesBase* out);

/// The same reading for a process that holds no lock (the check): the history's first line is read
/// again after the state, and all of it anew when it moved, so that the history and the state come
/// from the same moment between two runs.
void read_changes_base_unlocked(const platform::WorkDir& dir, const platform::MessageSink& messages,
                                ChangesBase* out);

/// Writes the history and the records when read_changes_base completed them. False, with the
/// fatal message "Cannot write changes.txt: REASON" (or records.txt) in *err, when one cannot be
/// written.
/// With `dry_run` (the check) nothing is written; each write is only foreseen, as in
/// record_changes.
bool complete_last_commit(const platform::WorkDir& dir, ChangesBase& base, std::string* err,
                          bool dry_run = false);

/// For a base without a state: `players`, the "before" of every player as the saved times hold
/// it now (before the intake replaces any), written at once as the state of the history's run, so
/// that a first run stopped in the intake leaves the next one the same comparison. False, with
/// "Cannot write changes.state: REASON" in *err, when it cannot be written.
bool write_first_state(const platform::WorkDir& dir, std::vector<PlayerBefore> players,
                       ChangesBase& base, std::string* err, bool dry_run = false);

/// Records `changes` found at `when`: unless nothing changed (no change, and `players` as the
/// state holds them), writes the state of the next run number, then the history and the records
/// with their lines appended, each under that number; base.history then holds what the feed
/// shows. When nothing changed, the history is written only with `history_changed` (its first
/// line gained a field). A history or records file that is not ours is not written. In a dry run
/// nothing is written. False, with "Cannot write FILE: REASON" in *err, when a file cannot be
/// written.
bool commit_changes(const platform::WorkDir& dir, bool dry_run, std::string_view when,
                    const std::vector<Change>& changes, std::vector<PlayerBefore> players,
                    bool history_changed, ChangesBase& base, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_CHANGES_RUN_COMMIT_H_
