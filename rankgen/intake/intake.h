// The intake of a run: every player's times, from the player's page when it reads well, else from
// the saved times, then the moderators' marks applied. Afterwards every stage time and total of
// the table is final and the pages can be written.
#ifndef RANKGEN_INTAKE_INTAKE_H_
#define RANKGEN_INTAKE_INTAKE_H_

#include <array>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "platform/messages.h"
#include "rankgen/intake/page_text.h"
#include "rankgen/intake/saved_times.h"
#include "roster/player_table.h"

namespace rankgen {

/// What intake found of one player besides its times: how the page read, and what the saved
/// times file held before this run replaced it (what the last run saved), so that the run can
/// tell what changed.
struct IntakeOutcome {
  bool read_well = false;
  /// lc/ID.bak as it was before the run touched it.
  SavedBefore saved;
};

/// For each player in table order: reads the page; after a good reading saves the times and, for
/// a moderator, applies the moderator's marks; after a failed one reports "FAILED Name" (only for
/// a player with a page address, not "---") and loads the saved times. Then every invalidated
/// player gets no time on all sixty stages. `text` is the run's one page buffer.
///
/// Returns false when a saved times file cannot be written or read; *err then holds the fatal
/// message (without line feed), the players after that one are not read, and saved files written
/// before stay written.
///
/// With `outcomes`, it is given one entry per player. After a good reading, a saved file that does
/// not hold the page's times already is read once more before it is replaced; after a failed
/// reading, the times loaded are the saved ones.
bool take_in_players(roster::PlayerTable& table, PageText& text, const platform::WorkDir& dir,
                     const platform::MessageSink& messages, std::string* err,
                     std::vector<IntakeOutcome>* outcomes = nullptr);

}  // namespace rankgen

#endif  // RANKGEN_INTAKE_INTAKE_H_
