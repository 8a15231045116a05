// The standings of a full community computed once, as every run does before its pages: 1000
// players with times spread as a community's are (a few fast players, many slow ones, some
// stages without a time, ties), in display-name order as the roster reader leaves them. On this
// thread alone, and on a pool of 2, 4 and 8 workers as the run computes them.
#include <benchmark/benchmark.h>

#include "bench/full_community.h"
#include "platform/worker_pool.h"
#include "rankgen/standings/standings.h"
#include "roster/player_table.h"

namespace {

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
