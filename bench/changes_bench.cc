// The part of a steady run that keeps every change once: the folder's lock, the history, the
// state and the records read (a stopped run's commit looked for), the state's times given to the
// players, the state after the run built and found unchanged. Run it on a community that a run
// has left steady, named by RANKGEN_COMMUNITY (bench/steady_run.py's community, say), and compare
// with a steady run of that community.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/run_lock.h"
#include "rankgen/changes/run_commit.h"
#include "rankgen/run/record_changes.h"
#include "roster/roster_reader.h"

namespace {

platform::WorkDir community() {
  const char* dir = std::getenv("RANKGEN_COMMUNITY");
  return platform::WorkDir{dir ? dir : "."};
}

void BM_SteadyRunChangeMachinery(benchmark::State& state) {
  const platform::WorkDir dir = community();
  roster::PlayerTable table;
  std::string err;
  if (!roster::read_roster(dir, &table, &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) {
    platform::RunLock lock;
    lock.lock(dir.path(platform::kLockFile), std::chrono::milliseconds(0), &err);
    rankgen::ChangesBase base;
    read_changes_base(
        dir, [](std::string_view) {}, &base);
    if (!base.have_state) {
      state.SkipWithError("no changes.state: run rankgen in the community first");
      return;
    }
    // Every page read as the state holds it: the steady night.
    std::vector<rankgen::IntakeOutcome> outcomes(table.records.size());
    const rankgen::PlayerIndex index(base.state);
    for (int i = 0; i < table.player_count(); ++i) {
      rankgen::IntakeOutcome& o = outcomes[static_cast<std::size_t>(i)];
      const rankgen::PlayerBefore* before = index.find(table[i].page_id);
      o.read_well = before != nullptr && before->has_times;
      if (!o.read_well) continue;
      for (int s = 0; s < roster::kStageCount; ++s) {
        for (int d = 0; d < roster::kDifficultyCount; ++d) {
          o.page[d].stage_time[s] = before->times[s][d];
        }
      }
    }
    rankgen::apply_state(base, table, outcomes);
    if (!rankgen::commit_changes(dir, false, "", {}, rankgen::players_after(table, outcomes), false,
                                 base, &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    benchmark::DoNotOptimize(base);
  }
}
BENCHMARK(BM_SteadyRunChangeMachinery)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
