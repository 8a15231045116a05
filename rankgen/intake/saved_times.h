// Saved times files: after every good reading of a page the player's sixty stage times are kept in
// lc/ID.bak, and a later run that cannot read the page takes them from there. Players without a
// page have only this file, written by hand or left from a time when they had one. The grammar is
// in docs/file_formats.md: twenty lines " 1. 53 61 1200", one per stage in stage order, the times
// of Agent, Secret Agent and 00 Agent.
//
// Writing replaces the file whole or not at all, so an interrupted run never leaves a cut-off file.
// Reading is lenient: it does not look at lines or stage numbers, and a file that ends early or
// holds something other than a number leaves the remaining times as they were.
#ifndef RANKGEN_INTAKE_SAVED_TIMES_H_
#define RANKGEN_INTAKE_SAVED_TIMES_H_

#include <string>
#include <string_view>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"
#include "platform/text_reader.h"
#include "roster/capacities.h"
#include "roster/player_table.h"

namespace rankgen {

/// The text of a saved times file for the player's sixty stage times, built in place.
class SavedTimesText {
 public:
  explicit SavedTimesText(const roster::PlayerRecord& player);
  std::string_view view() const { return {bytes_, size_}; }

 private:
  char bytes_[roster::kStageCount * 48];  // 20 lines of at most 2 + 1 + 3 * 12 + 1 bytes
  std::size_t size_ = 0;
};

/// Saving the player's sixty stage times to `dir`/lc/ID.bak, in two steps so that the check can
/// run on other threads: whether the player's saved file already holds exactly `text` (it only
/// reads), and replacing the file with `text`. The text is built in memory first: most runs find
/// a player's times as the last run saved them, and leaving such a file alone spares the create,
/// write and rename of a replacement, which on a journalling file system cost far more than
/// reading the page did. replace_saved_file is false when the file cannot be created or written;
/// *err then holds the run's fatal message (without its line feed), "ERROR BACKING UP " and the
/// display name, *reason (when given) the file and the system's reason, as "lc/ID.bak: No space
/// left on device", and the old file is left as it was. With `remover`, the file replaced is
/// exchanged with the new one and freed on the remover's threads.
bool saved_file_holds(const roster::PlayerRecord& player, const platform::WorkDir& dir,
                      const SavedTimesText& text);
bool replace_saved_file(const roster::PlayerRecord& player, const platform::WorkDir& dir,
                        const SavedTimesText& text, std::string* err,
                        platform::OldVersionRemover* remover = nullptr,
                        std::string* reason = nullptr);
/// The replacement made ahead, on another thread than the one that puts it in place: `out` is
/// made the complete new saved file, still under its temporary name, written over a spare of
/// `spares` when there is one (AtomicWriter::prepare). False when that fails; nothing is then
/// reported, and replace_saved_file without it meets the failure again, in its turn, with its
/// message.
bool prepare_saved_file(const roster::PlayerRecord& player, const platform::WorkDir& dir,
                        const SavedTimesText& text, platform::AtomicWriter& out,
                        platform::SpareFiles* spares = nullptr);
/// As replace_saved_file, putting in place the file that prepare_saved_file made in `made`.
bool replace_saved_file(const roster::PlayerRecord& player, platform::AtomicWriter& made,
                        std::string* err, platform::OldVersionRemover* remover = nullptr,
                        std::string* reason = nullptr);

/// Reads `dir`/lc/ID.bak into the player's sixty stage times and sets the three totals. False
/// when the file cannot be opened or read; *err then holds "ERROR READING BACKUP FOR " with the
/// display name and a "." (no line feed), *reason (when given) the file and the system's reason,
/// as "lc/ID.bak: No such file or directory", and the record is unchanged.
bool load_saved_times(roster::PlayerRecord& player, const platform::WorkDir& dir, std::string* err,
                      const roster::MinimumTimes& minimum = roster::kNoMinimumTimes,
                      std::string* reason = nullptr);

/// True when nothing at all stands at `dir`/lc/ID.bak (not a file, a folder or a link), so that
/// the player has never had saved times there; false also when that cannot be told.
bool saved_file_absent(const roster::PlayerRecord& player, const platform::WorkDir& dir);

/// The message for a player the site never showed who has neither a page that reads nor saved
/// times: "NEW PLAYER name HAS NO SAVED TIMES YET." (no line feed).
std::string new_player_message(std::string_view display_name);

/// The reading rules of load_saved_times on what `reader` yields (the saved file, or a text in
/// memory for tests and fuzzing). Each time read replaces the stage time; a time below its entry
/// of `minimum` (also one never read and still 0) becomes kNoTime, one beyond kLongestSavedTime
/// becomes kLongestSavedTime. Then the totals are set.
void read_saved_times(platform::TextReader& reader, roster::PlayerRecord& player,
                      const roster::MinimumTimes& minimum = roster::kNoMinimumTimes);

/// Reads the community's minimum times from `dir`/minimum.txt, which has the form of a saved
/// times file (twenty lines: the stage number and three times); an entry missing or below 1
/// counts as 1. Without the file *out is kNoMinimumTimes. False when the file exists but cannot be
/// read; *err then holds "Cannot read minimum.txt: REASON".
bool read_minimum_times(const platform::WorkDir& dir, roster::MinimumTimes* out, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_INTAKE_SAVED_TIMES_H_
