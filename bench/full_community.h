// A full community for the benchmarks of the steps after the intake: 1000 players in display-name
// order, as the roster reader leaves them, with the roster's fields as a community fills them and
// times spread as a community's are (a few fast players, many slow ones, some stages without a
// time, ties). The same every time.
#ifndef BENCH_FULL_COMMUNITY_H_
#define BENCH_FULL_COMMUNITY_H_

#include <cstdio>
#include <random>
#include <utility>

#include "roster/player_table.h"

inline roster::PlayerTable full_community() {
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

#endif  // BENCH_FULL_COMMUNITY_H_
