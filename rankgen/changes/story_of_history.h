// The story the pictures draw (rankgen/standings/story.h), told from the history as a run has
// recorded it: the records' own file "records.txt", which keeps every record line for good, and
// the history of changes "changes.txt", which keeps the newest lines of every kind.
#ifndef RANKGEN_CHANGES_STORY_OF_HISTORY_H_
#define RANKGEN_CHANGES_STORY_OF_HISTORY_H_

#include <string_view>
#include <vector>

#include "rankgen/changes/history.h"
#include "rankgen/standings/story.h"
#include "roster/player_table.h"

namespace rankgen {

/// The story of `records` (records.txt, every record line) and `changes` (changes.txt, the newest
/// lines of every kind), as the run has recorded them, for the players of `table`: each record's
/// steps and each player's own records from `records`, or from the record lines of `changes`
/// when `records` is not ours (foreign); each player's new and better times from `changes`. A
/// history line names its player by display name: a name that two players of the table share
/// belongs to neither, and a name no player has any more is told in the records only. Damaged
/// lines and comments tell nothing. Points nothing into the histories.
void tell_story(const History& records, const History& changes, const roster::PlayerTable& table,
                Story* out);

}  // namespace rankgen

#endif  // RANKGEN_CHANGES_STORY_OF_HISTORY_H_
