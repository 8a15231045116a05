// The two exports of a full community, rendered as a run renders them on one of its workers:
// 1000 players with times spread as a community's are (a few fast players, many slow ones, some
// stages without a time, ties) and the roster's fields as a community fills them. The text goes
// to a writer that drops it, so that what is measured is the rendering alone.
#include <benchmark/benchmark.h>

#include "bench/full_community.h"
#include "platform/atomic_writer.h"
#include "rankgen/exports/standings_export.h"
#include "rankgen/standings/standings.h"
#include "roster/player_table.h"

namespace {

std::tm fixed_time() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 25;
  return t;
}

void BM_StandingsJson(benchmark::State& state) {
  const roster::PlayerTable table = full_community();
  rankgen::Standings standings;
  rankgen::compute_standings(table, standings);
  for (auto _ : state) {
    platform::AtomicWriter out;
    out.open_discarding();
    rankgen::write_standings_json(out, standings, fixed_time);
  }
}
BENCHMARK(BM_StandingsJson)->Unit(benchmark::kMillisecond);

void BM_TimesCsv(benchmark::State& state) {
  const roster::PlayerTable table = full_community();
  rankgen::Standings standings;
  rankgen::compute_standings(table, standings);
  for (auto _ : state) {
    platform::AtomicWriter out;
    out.open_discarding();
    rankgen::write_times_csv(out, standings);
  }
}
BENCHMARK(BM_TimesCsv)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
