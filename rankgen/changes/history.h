// The history of changes, "changes.txt" in the working directory: one line per change with the
// date and time of the run that found it, oldest first. A person may read and edit it; the grammar
// is in docs/file_formats.md. The first line is the signature "# rankgen changes v1", alone or
// followed by a blank and key=value words (the run's number, the feed's id, and whatever a later
// version adds, kept as it stands); a file whose first line is anything else is not ours (a later
// version, or another file) and is left alone.
//
// Every run reads the newest kHistoryLines from the file's end; one that finds changes appends
// its lines, keeps the newest kHistoryLines and replaces the file whole (a run killed at any
// moment leaves the old file or the new one). Lines that cannot be read are reported once per run
// and kind of fault, and kept as they stand, so that a person can mend them; they show nowhere and
// count towards the bound. The same reader and writer serve any file of this grammar under a
// signature of its own (HistoryFormat), also one that is never cut.
#ifndef RANKGEN_CHANGES_HISTORY_H_
#define RANKGEN_CHANGES_HISTORY_H_

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "rankgen/changes/change_detection.h"

namespace rankgen {

/// Lines of changes.txt kept after the signature; when a run's lines would pass it, the oldest
/// go.
inline constexpr std::size_t kHistoryLines = 5000;
/// The most bytes those lines hold together (line ends not counted), far beyond what 5,000 lines
/// of changes take: only damage, such as a file grown by a run of zero bytes, comes near it.
inline constexpr std::size_t kHistoryBytes = 16 * 1024 * 1024;

inline constexpr std::string_view kHistorySignature = "# rankgen changes v1";

/// What tells one file of the history's grammar from another: its name in messages, its
/// signature, what it is (for the message of a file that is not one) and how much of it is kept.
struct HistoryFormat {
  std::string_view file;
  std::string_view signature;
  std::string_view what;
  /// The newest lines kept after the signature, and the most bytes they hold together; 0 lines
  /// keeps every line, whatever their size.
  std::size_t kept_lines;
  std::size_t kept_bytes;
};

inline constexpr HistoryFormat kChangesHistory{platform::kHistoryFile, kHistorySignature,
                                               "a history of changes", kHistoryLines,
                                               kHistoryBytes};

/// One change as the history holds it.
struct HistoryEntry {
  std::string when;  // the run's date and time, RFC 3339 ("2026-12-23T15:20:31+01:00")
  Change change;
};

/// One line after the signature: its text as it stands, and what was read from it.
struct HistoryLine {
  std::string text;    // without the line feed
  bool entry = false;  // a change was read from it (not a comment, blank or damaged line)
  HistoryEntry read;
};

struct History {
  std::vector<HistoryLine> lines;
  /// The file exists but does not open with the signature, or cannot be read: it is never written.
  bool foreign = false;
  /// The file exists (foreign or not).
  bool found = false;
  /// The file holds more than the format keeps: the lines before `lines` were left unread, and
  /// writing the history drops them.
  bool cut = false;
  /// The signature line's "run=N": the number of the last run that wrote the file; 0 when the
  /// line has none.
  std::uint64_t run = 0;
  /// The signature line's "feed=urn:uuid:...": the feed's id, kept with its history so that it
  /// stays when the folder moves; empty when the line has none.
  std::string feed_id;
  /// The signature line's other key=value words, as they stand and in their order: a later
  /// version's fields survive this one's rewrite.
  std::vector<std::string> other_fields;
};

/// The line of the history for `change` found by the run at `when`, without line feed.
std::string format_history_line(std::string_view when, const Change& change);

/// Reads one line. False when it holds no readable change; *why then says what is wrong.
bool parse_history_line(std::string_view line, HistoryEntry* out, std::string* why);

/// Reads the history at `path` (a missing or empty file is an empty history): its first line,
/// and of the others only as many from the end as the format keeps, so that a history of any size
/// costs what its kept lines cost. Lines that cannot be read give one message per kind of fault
/// (the words of WHY before its quoted part), for the first such line, with the count of the
/// others: "changes.txt line N: WHY; the line is skipped[, and so are K later lines of this
/// kind]". N counts from the start, or, in a file with more lines than kept (whose start is never
/// read), "line N from the end" counts back from its last line (1). Kept lines that would pass
/// the format's bytes give "changes.txt: more than B bytes in the newest lines; only the newest K
/// are kept". A foreign
/// file gives one message for line 1 (so does a signature whose run number or feed id cannot be
/// read), and a file that exists but cannot be read whole one message "Cannot read changes.txt:
/// REASON; the history is left as it is"; all come back foreign, so that the run goes on and
/// never writes over them.
void read_history(const std::string& path, History* out, const platform::MessageSink& messages,
                  const HistoryFormat& format = kChangesHistory);

/// Appends the lines of `changes` found at `when` and drops the oldest lines beyond what the
/// format keeps (its lines, and its bytes), so that all it writes is read back.
/// REQUIRES: !history.foreign.
void append_changes(History& history, std::string_view when, const std::vector<Change>& changes,
                    const HistoryFormat& format = kChangesHistory);

/// Writes the signature with the history's fields (run and feed only when set, then the others)
/// and the lines into `out` (opened by the caller, who commits it).
void write_history(platform::AtomicWriter& out, const History& history,
                   const HistoryFormat& format = kChangesHistory);

/// True for a feed id as the signature line holds it: "urn:uuid:" and 8-4-4-4-12 hex digits.
bool is_feed_id(std::string_view text);

/// At most `count` changes, newest run first and in the order found within a run (a run that does
/// not fit whole gives its first changes); damaged lines and comments are passed over. Points
/// into `history`, which must outlive the result.
std::vector<const HistoryEntry*> newest_entries(const History& history, std::size_t count);

/// A time as the history and the changes page write it: "1:05", "1:02:03", "-" for no time.
std::string change_time_text(std::int32_t seconds);

/// The words for a change: "new player", "new time", "better", "worse", "new record",
/// "shares the record".
std::string_view change_words(ChangeKind kind);

}  // namespace rankgen

#endif  // RANKGEN_CHANGES_HISTORY_H_
