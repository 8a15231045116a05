#include "rankgen/pages/elite_page.h"

#include "rankgen/pages/page_test_support.h"

namespace rankgen {
namespace {

std::int32_t& time_of(roster::PlayerTable& players, int i, int s, int d) {
  return players[i].difficulty[static_cast<std::size_t>(d)].stage_time[static_cast<std::size_t>(s)];
}

// Ada has the best time everywhere except: "Dam" is shared by two on "Agent", six on "Secret
// Agent" and five on "00 Agent"; nobody but Hal (slower than no time) has a time on "Facility",
// "00 Agent"; Cy beats Ada on "Runway", "Agent". Fay's times were invalidated; Hal holds nothing.
// Ada and bo tie for the most points.
roster::PlayerTable eight_players() {
  roster::PlayerTable players;
  players.records = {player("Ada", "#FF8080", "AD", 100), player("bo", "#80FF80", "BO", 101),
                     player("Cy", "#8080FF", "CY", 102),  player("Dee", "#FFFF00", "DE", 103),
                     player("Eve", "#00FFFF", "EV", 104), player("Fay", "#FFFFFF", "FY"),
                     player("Gus", "#FF00FF", "GU", 106), player("Hal", "#C0C0C0", "HA", 107)};
  time_of(players, 1, 0, 0) = 100;
  for (int i : {0, 1, 2, 3, 4, 6}) time_of(players, i, 0, 1) = 90;
  for (int i : {0, 1, 2, 3, 4}) time_of(players, i, 0, 2) = 95;
  for (int i = 0; i < 7; ++i) time_of(players, i, 1, 2) = roster::kNoTime;
  time_of(players, 7, 1, 2) = 1300;
  time_of(players, 2, 2, 0) = 50;
  update_totals(players);
  return players;
}

constexpr std::int32_t kEightPoints[8][3] = {{10, 20, 30}, {30, 20, 10}, {50, 0, 0}, {40, 0, 0},
                                             {30, 0, 0},   {0, 0, 0},    {0, 0, 0},  {0, 0, 0}};

class ElitePageTest : public PageTest {};

TEST_F(ElitePageTest, RecordCellsHoldersAndTables) {
  roster::PlayerTable players = eight_players();
  TemplateExpander ex(players.player_count());
  ASSERT_TRUE(write_elite_page(standings_with_points(players, kEightPoints), context(ex), &err_))
      << err_;
  expect_golden("html/elite.htm", "elite.htm");
}

TEST_F(ElitePageTest, EmptyRosterShowsNoBestTimes) {
  roster::PlayerTable players;
  TemplateExpander ex(0);
  ASSERT_TRUE(write_elite_page(standings_of(players), context(ex), &err_)) << err_;
  expect_golden("html/elite.htm", "elite_empty.htm");
}

}  // namespace
}  // namespace rankgen
