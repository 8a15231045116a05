/*
 * Checks the shared ranks, the points scale and both tie-breaking rules against orders worked out
 * by hand, and the sort by key also against two plain stable sorts over keys up to the ends of the
 * 32-bit range. A ranking test writes keys by player index, ranks the table in place and reads the
 * same entries back, so entry i stands for player i before the call and for the i-th place after
 * it. Most results are flattened into one string, which makes a wrong order, rank or points value
 * show in a single comparison. Tests share no table, and tests that loop over cases build a new
 * one for each.
 */
#include "rankgen/standings/rank_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace rankgen {
namespace {

// One player of a case; the position in the seed list becomes the player index, so listing names
// out of order tests the name order.
struct Seed {
  std::string name;
  std::int32_t key;
};

// The player table in the order given (tests may give it unsorted to show the name order) and the
// key of player i in entry i.
roster::PlayerTable players_of(const std::vector<Seed>& seeds, RankTable& table) {
  roster::PlayerTable players;
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    roster::PlayerRecord p;
    p.display_name = seeds[i].name;
    players.records.push_back(p);
    // Only the key is written here; player, rank and points must come from the ranking itself.
    table[static_cast<int>(i)].key = seeds[i].key;
  }
  return players;
}

// "player:rank:points" for every entry in use, so a whole ranking compares in one line.
std::string ranking(const RankTable& table, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    if (i) s += ' ';
    s += std::to_string(table[i].player) + ":" + std::to_string(table[i].rank) + ":" +
         std::to_string(table[i].points);
  }
  return s;
}

TEST(RankTable, PointsScaleStepsThreeTwoThenOne) {
  // Ranks 1 to 4 cover the uneven steps, 100 to 97 to 95 to 94. From rank 3 on the value is 98 -
  // rank, so rank 50 gives 48 and rank 97 gives 1; past that it stays 0 and does not go negative.
  const std::pair<int, int> cases[] = {{1, 100}, {2, 97}, {3, 95}, {4, 94}, {50, 48},
                                       {96, 2},  {97, 1}, {98, 0}, {99, 0}, {1000, 0}};
  for (auto [rank, points] : cases) EXPECT_EQ(points_for_rank(rank), points) << "rank " << rank;
}

TEST(RankTable, RankWithPointsSharesRanksOfEqualKeys) {
  struct Case {
    const char* what;
    std::vector<Seed> seeds;
    std::string expected;
  };
  // Expected strings list the places from first to last. With keys 3, 3, 4 the first two share
  // rank 1 and the third has rank 3, not 2, because a rank counts everyone ahead.
  const Case cases[] = {
      {"all equal", {{"a", 7}, {"b", 7}, {"c", 7}}, "0:1:100 1:1:100 2:1:100"},
      {"two tied for first", {{"a", 3}, {"b", 3}, {"c", 4}}, "0:1:100 1:1:100 2:3:95"},
      {"three tied for first",
       {{"a", 5}, {"b", 5}, {"c", 5}, {"d", 6}},
       "0:1:100 1:1:100 2:1:100 3:4:94"},
      {"leader, two tied behind",
       {{"a", 1}, {"b", 2}, {"c", 2}, {"d", 3}},
       "0:1:100 1:2:97 2:2:97 3:4:94"},
      {"smaller key first, whatever the index",
       {{"a", 1200}, {"b", 65}, {"c", -300}},
       "2:1:100 1:2:97 0:3:95"},
      {"equal keys in name order ignoring case",
       {{"charlie", 9}, {"alpha", 9}, {"Bravo", 9}},
       "1:1:100 2:1:100 0:1:100"},
      {"names never start a run", {{"b", 1}, {"a", 1}, {"c", 2}}, "1:1:100 0:1:100 2:3:95"},
      {"names equal ignoring case keep index order",
       {{"sam", 4}, {"Sam", 4}, {"SAM", 4}, {"al", 4}},
       "3:1:100 0:1:100 1:1:100 2:1:100"},
      {"names in order, two equal ignoring case",
       {{"al", 4}, {"SAM", 5}, {"sam", 4}, {"Sam", 4}},
       "0:1:100 2:1:100 3:1:100 1:4:94"},
      {"one player", {{"solo", 1200}}, "0:1:100"},
  };
  for (const Case& c : cases) {
    RankTable table;
    roster::PlayerTable players = players_of(c.seeds, table);
    rank_with_points(table, players);
    EXPECT_EQ(ranking(table, players.player_count()), c.expected) << c.what;
  }
}

// A full table of random keys against the rule read plainly (players in name order, then a
// stable sort by key), over key ranges that share their high bits, spread across every bit and
// reach both ends of the integers.
TEST(RankTable, RankWithPointsOrdersAnyKeysAsAStableSortByKeyAndName) {
  const std::pair<std::int64_t, std::int64_t> ranges[] = {
      {0, 3},
      {40, 1200},
      {-2000, 2000},
      {-300000, 0},
      {0, 1000000},
      {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}};
  // The fixed seed repeats the same generator sequence on every run, so a failure can be
  // reproduced.
  std::mt19937 random(7);
  for (auto [low, high] : ranges) {
    std::uniform_int_distribution<std::int64_t> key(low, high);
    std::vector<Seed> seeds;
    for (int i = 0; i < roster::kMaxPlayers; ++i) {
      // Names come from only 300 values, so they can repeat and leave the player index to decide.
      // Braced initializers are evaluated left to right, so the name is drawn before the key.
      seeds.push_back(
          {"p" + std::to_string(random() % 300), static_cast<std::int32_t>(key(random))});
    }
    // Random draws may miss the ends of a wide range, so two players are given them outright.
    seeds[1].key = static_cast<std::int32_t>(low);
    seeds[2].key = static_cast<std::int32_t>(high);
    RankTable table;
    roster::PlayerTable players = players_of(seeds, table);
    rank_with_points(table, players);

    // Starting from index order matters: the stable name sort then leaves players with equal names
    // in index order.
    std::vector<int> order(seeds.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return roster::compare_names(seeds[a].name, seeds[b].name) < 0;
    });
    // The key sort must come second. Being stable, it keeps the name order inside each run of
    // equal keys; with the two sorts swapped, names would outrank keys.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return seeds[a].key < seeds[b].key; });
    std::string expected;
    int first = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Position where the current run of equal keys began. Sorted keys 3, 3, 4 give 0, 0, 2,
      // hence ranks 1, 1, 3.
      if (i > 0 && seeds[order[i]].key != seeds[order[i - 1]].key) first = static_cast<int>(i);
      if (i) expected += ' ';
      expected += std::to_string(order[i]) + ":" + std::to_string(first + 1) + ":" +
                  std::to_string(points_for_rank(first + 1));
    }
    EXPECT_EQ(ranking(table, players.player_count()), expected) << "keys " << low << " to " << high;
  }
}

TEST(RankTable, TiedRunAtThe97thPlaceAllEarnOnePoint) {
  std::vector<Seed> seeds;
  // Distinct keys 0 to 95 fill places 1 to 96 without a tie, so the run that follows starts
  // exactly at place 97.
  for (int i = 0; i < 96; ++i) seeds.push_back({"p" + std::to_string(1000 + i), i});
  for (int i = 0; i < 5; ++i) seeds.push_back({"q" + std::to_string(i), 500});  // places 97-101
  seeds.push_back({"r", 600});                                                  // place 102
  RankTable table;
  roster::PlayerTable players = players_of(seeds, table);
  rank_with_points(table, players);
  EXPECT_EQ(table[95].rank, 96);
  EXPECT_EQ(table[95].points, 2);
  // Entries count from 0, so 96 to 100 are places 97 to 101. All take the points of rank 97, 98 -
  // 97 = 1, though places 98 and on would earn 0 by themselves.
  for (int i = 96; i < 101; ++i) {
    EXPECT_EQ(table[i].rank, 97) << "entry " << i;
    EXPECT_EQ(table[i].points, 1) << "entry " << i;
  }
  // The five tied players all count, so the next rank is 102 and not 98.
  EXPECT_EQ(table[101].rank, 102);
  EXPECT_EQ(table[101].points, 0);
}

TEST(RankTable, The98thPlaceEarnsNothing) {
  std::vector<Seed> seeds;
  for (int i = 0; i < 98; ++i) seeds.push_back({"p" + std::to_string(1000 + i), i});
  RankTable table;
  roster::PlayerTable players = players_of(seeds, table);
  rank_with_points(table, players);
  EXPECT_EQ(table[96].points, 1);
  // Without ties entry 97 has rank 98, the first rank whose points are 0.
  EXPECT_EQ(table[97].rank, 98);
  EXPECT_EQ(table[97].points, 0);
}

TEST(RankTable, NoPlayersTouchesNoEntry) {
  RankTable table;
  // Fields are key, rank, points, player, so the untouched entry prints as 8:6:7. Values other
  // than zero also reveal a ranking that clears the table.
  table[0] = {5, 6, 7, 8};
  roster::PlayerTable players;
  rank_with_points(table, players);
  rank_with_record_tiebreak(table, players, {});
  EXPECT_EQ(ranking(table, 1), "8:6:7");
}

TEST(RankTable, ClearZeroesEveryEntry) {
  RankTable table;
  table[0] = {1, 2, 3, 4};
  // The last entry shows that clearing covers the full capacity, not just entries in use.
  table[roster::kMaxPlayers - 1] = {1, 2, 3, 4};
  table.clear();
  EXPECT_EQ(ranking(table, 1), "0:0:0");
  EXPECT_EQ(table[roster::kMaxPlayers - 1].key, 0);
}

// Array positions are Agent, Secret Agent, 00 Agent. The untied counts come first here, the
// reverse of RecordTally.
struct Tallies {
  std::string name;
  std::int32_t key;
  std::array<std::int32_t, 3> untied, record;
};

TEST(RankTable, RecordTiebreakOrdersEqualKeysByHardTallies) {
  struct Case {
    const char* what;
    std::vector<Tallies> players;
    std::string expected;  // player:rank for every entry
  };
  // Keys are set by hand to force ties and need not match the scores in the standings: in the
  // second case b's three records, one of them untied, would score 301 there against 300 for a,
  // and the key alone would decide.
  const Case cases[] = {
      {"key decides before tallies",
       {{"a", -100, {0, 0, 0}, {0, 0, 1}}, {"b", -200, {0, 0, 0}, {2, 0, 0}}},
       "1:1 0:2"},
      {"more untied on 00 Agent first, with its own rank",
       {{"a", -300, {0, 0, 0}, {3, 0, 0}}, {"b", -300, {0, 0, 1}, {2, 0, 1}}},
       "1:1 0:2"},
      {"untied on Secret Agent before records on 00 Agent",
       {{"a", -300, {0, 0, 0}, {0, 0, 3}}, {"b", -300, {0, 1, 0}, {0, 3, 0}}},
       "1:1 0:2"},
      {"records on 00 Agent before records on Secret Agent",
       {{"a", -200, {0, 0, 0}, {0, 2, 0}}, {"b", -200, {0, 0, 0}, {0, 0, 2}}},
       "1:1 0:2"},
      {"records on Secret Agent decide last",
       {{"a", -200, {0, 0, 0}, {2, 0, 0}}, {"b", -200, {0, 0, 0}, {1, 1, 0}}},
       "1:1 0:2"},
      {"tallies of Agent do not count: shared rank, name order",
       {{"b", -200, {2, 0, 0}, {2, 0, 0}}, {"A", -200, {0, 0, 0}, {2, 0, 0}}},
       "1:1 0:1"},
      {"a run starts where tallies differ, and goes on while they are equal",
       {{"c", -300, {0, 0, 0}, {0, 0, 3}},
        {"a", -300, {0, 0, 1}, {0, 0, 3}},
        {"b", -300, {0, 0, 0}, {0, 0, 3}},
        {"d", -100, {0, 0, 0}, {1, 0, 0}}},
       "1:1 2:2 0:2 3:4"},
      {"all equal keep index order among equal names",
       {{"Zed", -100, {0, 0, 0}, {1, 0, 0}}, {"zed", -100, {0, 0, 0}, {1, 0, 0}}},
       "0:1 1:1"},
  };
  for (const Case& c : cases) {
    RankTable table;
    roster::PlayerTable players;
    std::vector<RecordTally> tallies;
    for (std::size_t i = 0; i < c.players.size(); ++i) {
      roster::PlayerRecord p;
      p.display_name = c.players[i].name;
      players.records.push_back(p);
      // RecordTally declares record_count before untied_count, so the two are passed in swapped
      // order.
      tallies.push_back({c.players[i].record, c.players[i].untied});
      table[static_cast<int>(i)].key = c.players[i].key;
      // The same marker in every entry in use still reads 42 wherever sorting moves an entry, so
      // any other value means the ranking wrote points.
      table[static_cast<int>(i)].points = 42;
    }
    rank_with_record_tiebreak(table, players, tallies);
    std::string got;
    for (int i = 0; i < players.player_count(); ++i) {
      if (i) got += ' ';
      got += std::to_string(table[i].player) + ":" + std::to_string(table[i].rank);
      EXPECT_EQ(table[i].points, 42) << c.what << ": points are not this ranking's business";
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace rankgen
