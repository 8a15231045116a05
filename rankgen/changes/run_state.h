// The run's state, "changes.state" in the working directory: the point at which a run's changes
// count as recorded. It holds the number of the run that wrote it, the history lines that run
// found (written to changes.txt after the state; a run that finds the history one run behind
// appends them first, so a run killed between the two keeps its changes, once), and for every
// player, by page id, the times the next run compares with: those lc/ID.bak holds once the run is
// done, or a mark that the player has none. The saved times files are replaced while the pages are
// read, so they cannot serve as the "before" of a run that follows a killed one; the state is
// replaced only once every comparison is done. The grammar is in docs/file_formats.md.
#ifndef RANKGEN_CHANGES_RUN_STATE_H_
#define RANKGEN_CHANGES_RUN_STATE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rankgen/changes/change_detection.h"

namespace rankgen {

inline constexpr std::string_view kStateSignature = "# rankgen state v1";

/// The times a player's next comparison starts from.
struct PlayerBefore {
  std::string page_id;
  /// False: the player had no saved times (the next good reading is a new player).
  bool has_times = false;
  StageGrid times = no_times();

  bool operator==(const PlayerBefore&) const = default;
};

struct RunState {
  /// The number of the run that wrote it; the history's signature carries the same number once
  /// that run's lines are in it.
  std::uint64_t run = 0;
  /// That run's lines of the history, without line ends, in order.
  std::vector<std::string> pending;
  /// In roster order.
  std::vector<PlayerBefore> players;

  bool operator==(const RunState&) const = default;
};

/// The state as text, every line ended by a line feed (the writer gives it the platform's ends).
std::string format_run_state(const RunState& state);

/// Reads the text of a state file (line feeds only). False when it is not a state of this grammar;
/// *why then says "line N: WHAT".
bool parse_run_state(std::string_view text, RunState* out, std::string* why);

/// The players of a state by page id. Points into the state, which must outlive it.
class PlayerIndex {
 public:
  explicit PlayerIndex(const RunState& state);
  /// The player of `page_id`, or null when the state does not know the player.
  const PlayerBefore* find(std::string_view page_id) const;

 private:
  std::unordered_map<std::string_view, const PlayerBefore*> players_;
};

}  // namespace rankgen

#endif  // RANKGEN_CHANGES_RUN_STATE_H_
