#include "rankgen/standings/standings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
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
  // "timed" leaves out Facility on 00 Agent, whose best is no time: a record of the records page
  // but none of the player pages and the data.
  struct Expected {
    int player;
    std::array<std::int32_t, 3> record, untied, timed;
    bool holds;
  };
  const Expected cases[] = {
      {0, {19, 20, 20}, {18, 19, 18}, {19, 20, 19}, true},  // Ada
      {1, {1, 1, 2}, {0, 0, 0}, {1, 1, 1}, true},           // bo: only shared records
      {2, {1, 1, 2}, {1, 0, 0}, {1, 1, 1}, true},           // Cy: one untied
      {5, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}, true},           // Fay: the record of no time
      {6, {0, 1, 1}, {0, 0, 0}, {0, 1, 0}, true},           // Gus: the sixth holder
      {7, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},          // Hal: slower than no time
  };
  for (const Expected& e : cases) {
    const PlayerStandings& p = st.players[static_cast<std::size_t>(e.player)];
    EXPECT_EQ(p.records.record_count, e.record) << e.player;
    EXPECT_EQ(p.records.untied_count, e.untied) << e.player;
    EXPECT_EQ(p.timed_records.record_count, e.timed) << e.player;
    EXPECT_EQ(p.timed_records.untied_count, e.untied) << e.player;  // the no-time one is shared
    EXPECT_EQ(p.holds_record, e.holds) << e.player;
  }
  EXPECT_FALSE(st.best_time(1, 2).is_record());
  EXPECT_TRUE(st.record_holders(1, 2).empty());
  EXPECT_EQ(st.record_holders(0, 1).size(), 6u);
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

// The rankings read word for word: indices sorted by key, equal keys by the harder difficulties'
// tallies where they count, then by name, equal names by index; a run of equal keys (and
// tallies) shares the place of its first entry. `order` lists players, `place` is by player.
struct LiteralRanking {
  PageOrder order;
  std::vector<std::int32_t> place;
  bool tied(int i) const { return std::count(place.begin(), place.end(), place[i]) > 1; }
};

LiteralRanking literal_ranking(const roster::PlayerTable& t, const std::vector<std::int64_t>& key,
                               const std::vector<std::array<int, 4>>& tally = {}) {
  const int n = t.player_count();
  auto tb = [&](int i) { return tally.empty() ? std::array<int, 4>{} : tally[i]; };
  LiteralRanking r{PageOrder(n), std::vector<std::int32_t>(n)};
  std::iota(r.order.begin(), r.order.end(), 0);
  std::stable_sort(r.order.begin(), r.order.end(), [&](int a, int b) {
    if (key[a] != key[b]) return key[a] < key[b];
    if (tb(a) != tb(b)) return tb(a) > tb(b);
    return roster::compare_names(t[a].display_name, t[b].display_name) < 0;
  });
  for (int k = 0, first = 0; k < n; ++k) {
    const int p = r.order[k], q = k > 0 ? r.order[k - 1] : p;
    if (key[p] != key[q] || tb(p) != tb(q)) first = k;
    r.place[p] = first + 1;
  }
  return r;
}

void expect_placing(const Placing& got, std::int64_t value, const LiteralRanking& r, int i) {
  EXPECT_EQ(got.value, value) << "player " << i;
  EXPECT_EQ(got.place, r.place[i]) << "player " << i;
  EXPECT_EQ(got.tied, r.tied(i)) << "player " << i;
}

// Every placing, page order, best time and tally of compute_standings against the rankings of
// the stage, difficulty, elite and leaders pages done literally, on one table.
void expect_literal_standings(const roster::PlayerTable& t) {
  const int n = t.player_count();
  Standings st;
  compute_standings(t, st);
  std::vector<std::array<std::int64_t, 3>> points(n);
  for (int s = 0; s < kStages; ++s) {
    std::vector<std::int64_t> stage_sum(n);
    for (int d = 0; d < kDifficulties; ++d) {
      std::vector<std::int64_t> key(n);
      for (int i = 0; i < n; ++i) key[i] = t[i].difficulty[d].stage_time[s];
      const LiteralRanking r = literal_ranking(t, key);
      ASSERT_EQ(st.stage_order[s][d], r.order) << "stage " << s << " difficulty " << d;
      for (int i = 0; i < n; ++i) {
        const StageResult& got = st.result(i, s, d);
        EXPECT_EQ(got.time, key[i]);
        EXPECT_EQ(got.place, r.place[i]);
        EXPECT_EQ(got.tied, r.tied(i));
        EXPECT_EQ(got.points, points_for_rank(r.place[i]));
        stage_sum[i] += points_for_rank(r.place[i]);
        points[i][d] += points_for_rank(r.place[i]);
      }
    }
    std::vector<std::int64_t> key(n);
    for (int i = 0; i < n; ++i) key[i] = -stage_sum[i];
    const LiteralRanking r = literal_ranking(t, key);
    ASSERT_EQ(st.stage_points_order[s], r.order) << "stage " << s;
    for (int i = 0; i < n; ++i) expect_placing(st.players[i].stage_points[s], stage_sum[i], r, i);
  }
  std::vector<std::int64_t> points_sum(n), time_sum(n);
  for (int d = 0; d < kDifficulties; ++d) {
    std::vector<std::int64_t> by_points(n), by_time(n);
    for (int i = 0; i < n; ++i) {
      by_points[i] = -points[i][d];
      by_time[i] = t[i].difficulty[d].total_time;
      points_sum[i] -= points[i][d];
      time_sum[i] += by_time[i];
    }
    const LiteralRanking rp = literal_ranking(t, by_points), rt = literal_ranking(t, by_time);
    ASSERT_EQ(st.difficulty_points_order[d], rp.order);
    ASSERT_EQ(st.difficulty_time_order[d], rt.order);
    for (int i = 0; i < n; ++i) {
      expect_placing(st.players[i].difficulty_points[d], points[i][d], rp, i);
      expect_placing(st.players[i].difficulty_time[d], by_time[i], rt, i);
    }
  }
  const LiteralRanking rp = literal_ranking(t, points_sum), rt = literal_ranking(t, time_sum);
  ASSERT_EQ(st.overall_points_order, rp.order);
  ASSERT_EQ(st.overall_time_order, rt.order);
  for (int i = 0; i < n; ++i) {
    expect_placing(st.players[i].overall_points, -points_sum[i], rp, i);
    expect_placing(st.players[i].overall_time, time_sum[i], rt, i);
  }
  // Records as the elite page finds them: the minimum from 5000000 seconds, holders in table
  // order, untied when there is one holder.
  std::vector<std::array<int, 3>> records(n), untied(n);
  for (int s = 0; s < kStages && n > 0; ++s) {
    for (int d = 0; d < kDifficulties; ++d) {
      std::int32_t best = 5000000;
      for (int i = 0; i < n; ++i) best = std::min(best, t[i].difficulty[d].stage_time[s]);
      PageOrder holders;
      for (int i = 0; i < n; ++i) {
        if (t[i].difficulty[d].stage_time[s] == best) holders.push_back(i), ++records[i][d];
      }
      if (holders.size() == 1) ++untied[holders[0]][d];
      EXPECT_EQ(st.best_time(s, d).time, best);
      EXPECT_EQ(PageOrder(st.holders(s, d).begin(), st.holders(s, d).end()), holders);
    }
  }
  std::vector<std::array<int, 4>> tiebreak(n);
  std::vector<std::int64_t> overall(n);
  for (int i = 0; i < n; ++i) {
    const RecordTally& got = st.players[i].records;
    for (int d = 0; d < kDifficulties; ++d) {
      EXPECT_EQ(got.record_count[d], records[i][d]) << "player " << i;
      EXPECT_EQ(got.untied_count[d], untied[i][d]) << "player " << i;
      overall[i] -= 100 * records[i][d] + untied[i][d];
    }
    EXPECT_EQ(st.players[i].holds_record, overall[i] != 0) << "player " << i;
    tiebreak[i] = {untied[i][2], untied[i][1], records[i][2], records[i][1]};
  }
  const LiteralRanking ro = literal_ranking(t, overall, tiebreak);
  ASSERT_EQ(st.overall_record_order, ro.order);
  for (int i = 0; i < n; ++i)
    expect_placing(st.players[i].overall_record_score, -overall[i], ro, i);
  for (int d = 0; d < kDifficulties; ++d) {
    std::vector<std::int64_t> key(n);
    for (int i = 0; i < n; ++i) key[i] = -(100 * records[i][d] + untied[i][d]);
    const LiteralRanking r = literal_ranking(t, key);
    ASSERT_EQ(st.record_order[d], r.order);
    for (int i = 0; i < n; ++i) expect_placing(st.players[i].record_score[d], -key[i], r, i);
  }
}

// A random community with many ties (few distinct times, many players without a time, some
// invalidated, a few slower than no time, some moderators), names equal but for case, the table
// in name order or not.
roster::PlayerTable random_community(std::mt19937& rng, int n) {
  const char* const names[] = {"ada", "Ada", "ADA", "bo", "_x", "Bo", "cy", "\xC3\xA9va", "Zed"};
  const int spread = 1 + static_cast<int>(rng() % 6);
  roster::PlayerTable t;
  for (int i = 0; i < n; ++i) {
    std::string name = names[rng() % std::size(names)];
    if (rng() % 3) name += std::to_string(rng() % 40);
    t.records.push_back(player(name, "#FFFFFF", "X"));
    t.records.back().is_moderator = rng() % 8 == 0;
    const bool invalidated = rng() % 10 == 0;
    for (roster::DifficultyBlock& block : t.records.back().difficulty) {
      for (std::int32_t& time : block.stage_time) {
        const unsigned r = rng() % 20;
        if (!invalidated && r >= 5) time = r == 19 ? 1300 : 50 + static_cast<int>(rng() % spread);
      }
    }
  }
  if (rng() % 2) roster::sort_by_display_name(t);
  update_totals(t);
  return t;
}

// Random communities; also none, one and a full roster of 1000.
TEST(Standings, AgreeWithTheLiteralRankingsOnRandomCommunities) {
  std::mt19937 rng(99);
  for (int round = 0; round < 120; ++round) {
    const int n = round == 0 ? 0 : round == 1 ? 1 : round == 2 ? 1000 : 2 + rng() % 120;
    const roster::PlayerTable t = random_community(rng, n);
    SCOPED_TRACE("round " + std::to_string(round));
    expect_literal_standings(t);
    if (HasFailure()) return;
  }
}

void expect_same_placing(const Placing& a, const Placing& b, const std::string& what) {
  EXPECT_EQ(a.value, b.value) << what;
  EXPECT_EQ(a.place, b.place) << what;
  EXPECT_EQ(a.tied, b.tied) << what;
}

// Every field of two standings, the same.
void expect_same_standings(const Standings& a, const Standings& b) {
  ASSERT_EQ(a.table, b.table);
  ASSERT_EQ(a.player_count, b.player_count);
  EXPECT_EQ(a.stage_order, b.stage_order);
  EXPECT_EQ(a.stage_points_order, b.stage_points_order);
  EXPECT_EQ(a.difficulty_points_order, b.difficulty_points_order);
  EXPECT_EQ(a.difficulty_time_order, b.difficulty_time_order);
  EXPECT_EQ(a.overall_points_order, b.overall_points_order);
  EXPECT_EQ(a.overall_time_order, b.overall_time_order);
  EXPECT_EQ(a.record_order, b.record_order);
  EXPECT_EQ(a.overall_record_order, b.overall_record_order);
  EXPECT_EQ(a.holder_list, b.holder_list);
  EXPECT_EQ(a.best_time_sum, b.best_time_sum);
  for (int s = 0; s < kStages; ++s) {
    for (int d = 0; d < kDifficulties; ++d) {
      const BestTime &x = a.best_time(s, d), &y = b.best_time(s, d);
      EXPECT_EQ(x.time, y.time) << s << " " << d;
      EXPECT_EQ(x.first_holder, y.first_holder) << s << " " << d;
      EXPECT_EQ(x.holder_count, y.holder_count) << s << " " << d;
    }
  }
  for (int i = 0; i < a.player_count; ++i) {
    const PlayerStandings &x = a.players[i], &y = b.players[i];
    const std::string who = "player " + std::to_string(i);
    for (int s = 0; s < kStages; ++s) {
      for (int d = 0; d < kDifficulties; ++d) {
        const StageResult &r = x.stage[s][d], &q = y.stage[s][d];
        EXPECT_EQ(r.time, q.time) << who;
        EXPECT_EQ(r.place, q.place) << who;
        EXPECT_EQ(r.tied, q.tied) << who;
        EXPECT_EQ(r.points, q.points) << who;
      }
      expect_same_placing(x.stage_points[s], y.stage_points[s], who);
    }
    for (int d = 0; d < kDifficulties; ++d) {
      expect_same_placing(x.difficulty_points[d], y.difficulty_points[d], who);
      expect_same_placing(x.difficulty_time[d], y.difficulty_time[d], who);
      expect_same_placing(x.record_score[d], y.record_score[d], who);
    }
    expect_same_placing(x.overall_points, y.overall_points, who);
    expect_same_placing(x.overall_time, y.overall_time, who);
    expect_same_placing(x.overall_record_score, y.overall_record_score, who);
    EXPECT_EQ(x.records.record_count, y.records.record_count) << who;
    EXPECT_EQ(x.records.untied_count, y.records.untied_count) << who;
    EXPECT_EQ(x.timed_records.record_count, y.timed_records.record_count) << who;
    EXPECT_EQ(x.timed_records.untied_count, y.timed_records.untied_count) << who;
    EXPECT_EQ(x.holds_record, y.holds_record) << who;
  }
}

// Computed on several workers, the standings are those computed on this thread alone, also
// where the pool's standings were of another table before.
TEST(Standings, SeveralWorkersComputeWhatOneDoes) {
  std::mt19937 rng(7);
  platform::WorkerPool pool(4);
  Standings on_pool;
  for (int round = 0; round < 12; ++round) {
    const int n = round == 0 ? 0 : round == 1 ? 1000 : 1 + static_cast<int>(rng() % 300);
    const roster::PlayerTable t = random_community(rng, n);
    Standings alone;
    compute_standings(t, alone);
    compute_standings(t, on_pool, &pool);
    SCOPED_TRACE("round " + std::to_string(round));
    expect_same_standings(on_pool, alone);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace rankgen
