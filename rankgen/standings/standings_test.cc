#include "rankgen/standings/standings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rankgen/standings/test_communities.h"

namespace rankgen {
namespace {

TEST(Standings, PlacesTiesAndPointsOfOneStage) {
  const roster::PlayerTable players = four_players();
  Standings st;
  compute_standings(players, st);
  struct Expected {
    int player, d;
    std::int32_t time, place;
    bool tied;
    std::int32_t points;
  };
  const Expected cases[] = {
      {0, 0, 60, 1, true, 100},   {1, 0, 60, 1, true, 100},  // tied first
      {2, 0, 75, 3, false, 95},   {3, 0, 1200, 4, false, 94},
      {2, 1, 599, 1, false, 100}, {0, 1, 1200, 2, true, 97},   // no time shares second
      {3, 1, 1200, 2, true, 97},  {1, 1, 3600, 4, false, 94},  // above no time is last
      {0, 2, 1200, 1, true, 100}, {3, 2, 1200, 1, true, 100},
  };
  for (const Expected& e : cases) {
    const StageResult& r = st.result(e.player, 0, e.d);
    EXPECT_EQ(r.time, e.time) << e.player << " " << e.d;
    EXPECT_EQ(r.place, e.place) << e.player << " " << e.d;
    EXPECT_EQ(r.tied, e.tied) << e.player << " " << e.d;
    EXPECT_EQ(r.points, e.points) << e.player << " " << e.d;
  }
  // The columns in page order: by time, equal times by name.
  EXPECT_EQ(st.stage_order[0][0], (PageOrder{0, 1, 2, 3}));
  EXPECT_EQ(st.stage_order[0][1], (PageOrder{2, 0, 3, 1}));
  // The stage's top list: points summed over the difficulties.
  EXPECT_EQ(st.players[0].stage_points[0].value, 297);
  EXPECT_EQ(st.players[2].stage_points[0].value, 295);
  EXPECT_EQ(st.stage_points_order[0], (PageOrder{0, 2, 1, 3}));
  EXPECT_EQ(st.players[1].stage_points[0].place, 3);  // bo 294, Fay 291
  EXPECT_FALSE(st.players[1].stage_points[0].tied);
  EXPECT_EQ(st.players[3].stage_points[0].place, 4);
}

TEST(Standings, PointsOfEveryPlaceAddUpPerDifficulty) {
  Standings st;
  // Computing again replaces everything: nothing of an earlier table shows through.
  compute_standings(eight_players(), st);
  const roster::PlayerTable players = four_players();
  compute_standings(players, st);
  ASSERT_EQ(st.players.size(), 4u);
  const std::int32_t others = 19 * 100;  // nineteen stages without a time: 100 for everybody
  const std::array<std::array<std::int32_t, 3>, 4> expected = {{
      {100 + others, 97 + others, 100 + others},  // Ada: tied first; no time, second
      {100 + others, 94 + others, 100 + others},  // bo: tied first; above no time, fourth
      {95 + others, 100 + others, 100 + others},  // Cy: third; best
      {94 + others, 97 + others, 100 + others},   // Fay: no time everywhere
  }};
  for (int i = 0; i < 4; ++i) {
    std::int32_t sum = 0;
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(st.players[i].difficulty_points[d].value, expected[i][d])
          << players[i].display_name << " on " << roster::difficulty_names[d];
      sum += expected[i][d];
    }
    EXPECT_EQ(st.players[i].overall_points.value, sum) << players[i].display_name;
  }
  // "Agent": Ada and bo share the first place, Cy and Fay follow.
  EXPECT_EQ(st.difficulty_points_order[0], (PageOrder{0, 1, 2, 3}));
  EXPECT_EQ(st.players[1].difficulty_points[0].place, 1);
  EXPECT_TRUE(st.players[1].difficulty_points[0].tied);
  EXPECT_EQ(st.players[2].difficulty_points[0].place, 3);
  // Overall by points: Ada 6097, Cy 6095, bo 6094, Fay 6091.
  EXPECT_EQ(st.overall_points_order, (PageOrder{0, 2, 1, 3}));
  EXPECT_EQ(st.players[3].overall_points.place, 4);
  // Times: totals of the difficulty and their sum; less is better.
  EXPECT_EQ(st.players[2].difficulty_time[1].value, 599 + 19 * 1200);
  EXPECT_EQ(st.players[2].difficulty_time[1].place, 1);
  EXPECT_EQ(st.players[1].overall_time.value, 60 + 3600 + 58 * 1200);
  EXPECT_EQ(st.overall_time_order, (PageOrder{2, 0, 3, 1}));
}

TEST(Standings, RecordsHoldersAndTallies) {
  const roster::PlayerTable players = eight_players();
  Standings st;
  compute_standings(players, st);
  struct Expected {
    int player;
    std::array<std::int32_t, 3> record, untied;
    bool holds;
  };
  const Expected cases[] = {
      {0, {19, 20, 20}, {18, 19, 18}, true},  // Ada
      {1, {1, 1, 2}, {0, 0, 0}, true},        // bo: only shared records
      {2, {1, 1, 2}, {1, 0, 0}, true},        // Cy: one untied
      {5, {0, 0, 1}, {0, 0, 0}, true},        // Fay: the record of no time
      {6, {0, 1, 1}, {0, 0, 0}, true},        // Gus: the sixth holder
      {7, {0, 0, 0}, {0, 0, 0}, false},       // Hal: slower than no time
  };
  for (const Expected& e : cases) {
    const PlayerStandings& p = st.players[static_cast<std::size_t>(e.player)];
    EXPECT_EQ(p.records.record_count, e.record) << e.player;
    EXPECT_EQ(p.records.untied_count, e.untied) << e.player;
    EXPECT_EQ(p.holds_record, e.holds) << e.player;
  }
  auto holders = [&st](int s, int d) {
    return PageOrder(st.holders(s, d).begin(), st.holders(s, d).end());
  };
  EXPECT_EQ(holders(0, 0), (PageOrder{0, 1}));
  EXPECT_EQ(holders(0, 1), (PageOrder{0, 1, 2, 3, 4, 6}));
  EXPECT_EQ(holders(1, 2), (PageOrder{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(st.best_time(1, 2).time, roster::kNoTime);
  EXPECT_EQ(holders(2, 0), (PageOrder{2}));
  EXPECT_TRUE(st.best_time(2, 0).untied());
  EXPECT_FALSE(st.best_time(0, 0).untied());
  EXPECT_EQ(st.best_time(2, 0).time, 50);
  // Agent: Runway 50, Dam 100, the other eighteen 100 each.
  EXPECT_EQ(st.best_time_sum[0], 50 + 19 * 100);
  // Record scores: Ada first everywhere; overall, Cy's untied record puts Cy ahead of bo.
  EXPECT_EQ(st.players[0].record_score[1].value, 100 * 20 + 19);
  EXPECT_EQ(st.players[0].overall_record_score.place, 1);
  EXPECT_EQ(st.overall_record_order[1], 2);
  EXPECT_EQ(st.players[1].overall_record_score.value, 400);
}

TEST(Standings, NoPlayersHasNoBestTimes) {
  roster::PlayerTable players;
  Standings st;
  compute_standings(players, st);
  EXPECT_TRUE(st.players.empty());
  EXPECT_TRUE(st.holders(0, 0).empty());
  EXPECT_EQ(st.best_time_sum, (std::array<std::int32_t, 3>{}));
  EXPECT_TRUE(st.overall_points_order.empty());
}

}  // namespace
}  // namespace rankgen
