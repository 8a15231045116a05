#include "rankgen/changes/change_detection.h"

#include <algorithm>

namespace rankgen {
namespace {

// The previous best of every stage and difficulty among the players that count.
StageGrid previous_bests(const std::vector<PlayerIntake>& players) {
  StageGrid best = no_times();
  for (const PlayerIntake& p : players) {
    if (!p.had_saved_file || p.invalidated) continue;
    for (int s = 0; s < roster::kStageCount; ++s) {
      for (int d = 0; d < roster::kDifficultyCount; ++d) {
        best[s][d] = std::min(best[s][d], p.previous[s][d]);
      }
    }
  }
  return best;
}

std::vector<std::string> previous_holders(const std::vector<PlayerIntake>& players, int s, int d,
                                          std::int32_t record) {
  std::vector<std::string> names;
  if (record >= roster::kNoTime) return names;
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
  const StageGrid before = previous_bests(players);
  for (const PlayerIntake& p : players) {
    if (!p.read_well || p.invalidated) continue;
    if (!p.had_saved_file) {
      Change c;
      c.kind = ChangeKind::kNewPlayer;
      c.player = p.name;
      changes.push_back(std::move(c));
    }
    for (int s = 0; s < roster::kStageCount; ++s) {
      for (int d = 0; d < roster::kDifficultyCount; ++d) {
        const std::int32_t old_time = p.had_saved_file ? p.previous[s][d] : roster::kNoTime;
        const std::int32_t new_time = p.current[s][d];
        const std::int32_t record = before[s][d];
        Change c;
        if (new_time < roster::kNoTime && new_time == best[s][d] && new_time < record) {
          c.kind = ChangeKind::kRecord;
        } else if (new_time < roster::kNoTime && new_time == best[s][d] && new_time == record &&
                   old_time != record) {
          c.kind = ChangeKind::kSharedRecord;
        } else if (!p.had_saved_file || new_time == old_time) {
          continue;
        } else if (old_time == roster::kNoTime) {
          c.kind = ChangeKind::kNewTime;
        } else {
          c.kind = new_time < old_time ? ChangeKind::kBetter : ChangeKind::kWorse;
        }
        if (c.kind == ChangeKind::kRecord || c.kind == ChangeKind::kSharedRecord) {
          c.old_record = record;
          c.previous_holders = previous_holders(players, s, d, record);
        }
        c.player = p.name;
        c.stage = s;
        c.difficulty = d;
        c.old_time = old_time;
        c.new_time = new_time;
        changes.push_back(std::move(c));
      }
    }
  }
  return changes;
}

}  // namespace rankgen
