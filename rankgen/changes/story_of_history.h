// The story the pictures draw (rankgen/standings/story.h), told from the history files: the
// records' own file "records.txt", which keeps every record line for good, and the history of
// changes "changes.txt", which keeps the newest lines of every kind. A site whose records file is
// not there yet (or not ours) takes its record lines from changes.txt alone.
#ifndef RANKGEN_CHANGES_STORY_OF_HISTORY_H_
#define RANKGEN_CHANGES_STORY_OF_HISTORY_H_

#include <string_view>
#include <vector>

#include "platform/file_names.h"
#include "rankgen/changes/history.h"
#include "rankgen/standings/story.h"
#include "roster/player_table.h"

namespace rankgen {

inline constexpr std::string_view kRecordsFile = "records.txt";
inline constexpr std::string_view kRecordsSignature = "# rankgen records v1";
/// The records file as the history's reader reads it; it keeps every line.
inline constexpr HistoryFormat kRecordsStory{kRecordsFile, kRecordsSignature, "the records' story",
                                             0};

/// The story of `record_lines` (the record lines, oldest first) and `other_lines` (the new and
/// better times, oldest first; record lines among them are passed over) for the players of
/// `table`. A history line names its player by display name: a name that two players of the
/// table share belongs to neither, and a name no player has any more is told in the records
/// only. Points nothing into the entries.
void tell_story(const std::vector<const HistoryEntry*>& record_lines,
                const std::vector<const HistoryEntry*>& other_lines,
                const roster::PlayerTable& table, Story* out);

/// Reads records.txt and changes.txt of `dir` and tells their story. Reads silently: the run
/// has reported every line that cannot be read already; such lines, and files that are not
/// ours, tell nothing.
void read_story(const platform::WorkDir& dir, const roster::PlayerTable& table, Story* out);

}  // namespace rankgen

#endif  // RANKGEN_CHANGES_STORY_OF_HISTORY_H_
