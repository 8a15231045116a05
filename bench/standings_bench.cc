// The standings of a full community computed once, as every run does before its pages: 1000
// players with times spread as a community's are (a few fast players, many slow ones, some
// stages without a time, ties), in display-name order as the roster reader leaves them. On this
// thread alone, and on a pool of 2, 4 and 8 workers as the run computes them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "platform/worker_pool.h"
#include "rankgen/standings/standings.h"
#include "roster/player_table.h"

namespace {

roster::PlayerTable full_community() {
  roster::PlayerTable table;
  std::mt19937 random(1);
  for (int i = 0; i < roster::kMaxPlayers; ++i) {
    roster::PlayerRecord p;
    char name[32];
    std::snprintf(name, sizeof name, "Player %04d", i);
    p.display_name = name;
    p.page_id = name + 7;
    const double skill = 0.8 + std::uniform_real_distribution<double>(0, 1)(random);
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      for (int s = 0; s < roster::kStageCount; ++s) {
        const bool timed = std::uniform_int_distribution<int>(0, 19)(random) != 0;
        p.difficulty[d].stage_time[s] =
            timed ? static_cast<std::int32_t>((40 + 9 * s + 25 * d) * skill) +
                        std::uniform_int_distribution<int>(0, 30)(random)
                  : roster::kNoTime;
      }
    }
    roster::sum_total_times(p);
    table.records.push_back(std::move(p));
  }
  return table;
}

void BM_ComputeStandings(benchmark::State& state) {
  const roster::PlayerTable table = full_community();
  rankgen::Standings standings;
  for (auto _ : state) {
    rankgen::compute_standings(table, standings);
    benchmark::DoNotOptimize(standings.players.data());
  }
}
BENCHMARK(BM_ComputeStandings)->Unit(benchmark::kMillisecond);

void BM_ComputeStandingsOnPool(benchmark::State& state) {
  const roster::PlayerTable table = full_community();
  platform::WorkerPool pool(static_cast<int>(state.range(0)));
  rankgen::Standings standings;
  for (auto _ : state) {
    rankgen::compute_standings(table, standings, &pool);
    benchmark::DoNotOptimize(standings.players.data());
  }
}
BENCHMARK(BM_ComputeStandingsOnPool)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
