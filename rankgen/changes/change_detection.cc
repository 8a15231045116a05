#include "rankgen/changes/change_detection.h"

#include <algorithm>

#include "rankgen/standings/standings.h"

namespace rankgen {
namespace {

bool any_time(const StageGrid& grid) {
  return std::any_of(grid.begin(), grid.end(), [](const auto& stage) {
    return std::any_of(stage.begin(), stage.end(),
                       [](std::int32_t t) { return t != roster::kNoTime; });
  });
}

// The previous record of every stage and difficulty among the players that count: their best
// saved time where it makes a record, else kNoTime (there was none).
StageGrid previous_records(const std::vector<PlayerIntake>& players) {
  StageGrid best = no_times();
  for (const PlayerIntake& p : players) {
    if (!p.had_saved_file || p.invalidated) continue;
    for (int s = 0; s < roster::kStageCount; ++s) {
      for (int d = 0; d < roster::kDifficultyCount; ++d) {
        if (is_record_time(p.previous[s][d])) best[s][d] = std::min(best[s][d], p.previous[s][d]);
      }
    }
  }
  return best;
}

// What one time did, or false when it changed nothing to tell. `record` is the record before this
// run (kNoTime for none), `best` this run's best time. `known` is false for a player who had no
// time at all before: only the records such a player takes are told one by one.
bool classify(std::int32_t old_time, std::int32_t new_time, std::int32_t record, std::int32_t best,
              bool known, ChangeKind* kind) {
  if (is_record_time(new_time) && new_time == best && new_time < record) {
    *kind = ChangeKind::kRecord;
  } else if (is_record_time(new_time) && new_time == best && new_time == record &&
             old_time != record) {
    *kind = ChangeKind::kSharedRecord;
  } else if (!known || new_time == old_time) {
    return false;
  } else if (new_time == roster::kNoTime) {
    *kind = ChangeKind::kWorse;  // taken off the page, however slow the old time was
  } else if (old_time == roster::kNoTime) {
    *kind = ChangeKind::kNewTime;
  } else {
    *kind = new_time < old_time ? ChangeKind::kBetter : ChangeKind::kWorse;
  }
  return true;
}

std::vector<std::string> previous_holders(const std::vector<PlayerIntake>& players, int s, int d,
                                          std::int32_t record) {
  std::vector<std::string> names;
  if (!is_record_time(record)) return names;
  for (const PlayerIntake& p : players) {
    if (p.had_saved_file && !p.invalidated && p.previous[s][d] == record) names.push_back(p.name);
  }
  return names;
}

}  // namespace

StageGrid no_times() {
  StageGrid grid;
  for (auto& stage : grid) stage.fill(roster::kNoTime);
  return grid;
}

StageGrid best_current_times(const std::vector<PlayerIntake>& players) {
  StageGrid best = no_times();
  for (const PlayerIntake& p : players) {
    if (p.invalidated) continue;
    for (int s = 0; s < roster::kStageCount; ++s) {
      for (int d = 0; d < roster::kDifficultyCount; ++d) {
        best[s][d] = std::min(best[s][d], p.current[s][d]);
      }
    }
  }
  return best;
}

std::vector<Change> detect_changes(const std::vector<PlayerIntake>& players,
                                   const StageGrid& best) {
  std::vector<Change> changes;
  const bool first_run = std::none_of(players.begin(), players.end(),
                                      [](const PlayerIntake& p) { return p.had_saved_file; });
  if (first_run) return changes;
  const StageGrid before = previous_records(players);
  for (const PlayerIntake& p : players) {
    if (!p.read_well || p.invalidated) continue;
    // A saved file of no times (an operator's reset, or the file a new player is given) says as
    // little as no file: such a player's first times are one new player, not sixty new times.
    const bool known = p.had_saved_file && any_time(p.previous);
    if (!known) {
      if (!any_time(p.current)) continue;
      Change c;
      c.kind = ChangeKind::kNewPlayer;
      c.player = p.name;
      changes.push_back(std::move(c));
    }
    for (int s = 0; s < roster::kStageCount; ++s) {
      for (int d = 0; d < roster::kDifficultyCount; ++d) {
        const std::int32_t old_time = known ? p.previous[s][d] : roster::kNoTime;
        const std::int32_t record = before[s][d];
        Change c;
        if (!classify(old_time, p.current[s][d], record, best[s][d], known, &c.kind)) continue;
        if (c.kind == ChangeKind::kRecord || c.kind == ChangeKind::kSharedRecord) {
          c.old_record = record;
          c.previous_holders = previous_holders(players, s, d, record);
        }
        c.player = p.name;
        c.stage = s;
        c.difficulty = d;
        c.old_time = old_time;
        c.new_time = p.current[s][d];
        changes.push_back(std::move(c));
      }
    }
  }
  return changes;
}

}  // namespace rankgen
