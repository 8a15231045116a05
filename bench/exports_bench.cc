// The two exports of a full community, rendered as a run renders them on one of its workers:
// 1000 players with times spread as a community's are (a few fast players, many slow ones, some
// stages without a time, ties) and the roster's fields as a community fills them. The text goes
// to a writer that drops it, so that what is measured is the rendering alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "platform/atomic_writer.h"
#include "rankgen/exports/standings_export.h"
#include "rankgen/standings/standings.h"
#include "roster/player_table.h"

namespace {

roster::PlayerTable full_community() {
  roster::PlayerTable table;
  std::mt19937 random(1);
  for (int i = 0; i < roster::kMaxPlayers; ++i) {
    roster::PlayerRecord p;
    char text[64];
    std::snprintf(text, sizeof text, "Player %04d", i);
    p.display_name = text;
    std::snprintf(text, sizeof text, "p%04d", i);
    p.page_id = text;
    std::snprintf(text, sizeof text, "http://example.org/p%04d.html", i);
    p.page_url = text;
    std::snprintf(text, sizeof text, "p%04d@example.org", i);
    p.email = text;
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(random() & 0xFFFFFF));
    p.color = text;
    std::snprintf(text, sizeof text, "P%d", i % 10);
    p.aux_text = text;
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
