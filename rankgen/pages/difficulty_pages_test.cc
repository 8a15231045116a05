#include "rankgen/pages/difficulty_pages.h"

#include "rankgen/pages/page_test_support.h"

namespace rankgen {
namespace {

class DifficultyPagesTest : public PageTest {};

// On "Agent": Ada and bo tie for the most points (bo's total crosses the hour), Cy and the
// invalidated Fay have none. The other difficulties give each player its own place.
TEST_F(DifficultyPagesTest, SharedRanksTimeFormsAndEveryPlayerListed) {
  roster::PlayerTable players;
  players.records = {player("Ada", "#FF8080", "AD"), player("bo", "#80FF80", "BO"),
                     player("Cy", "#8080FF", "CY"), player("Fay", "#FFFFFF", "FY")};
  const std::int32_t points[4][3] = {{300, 1, 7}, {300, 2, 8}, {0, 3, 9}, {0, 4, 10}};
  const std::int32_t totals[4][3] = {
      {3599, 100, 40}, {3600, 200, 30}, {599, 300, 20}, {roster::kNoTimeTotal, 400, 10}};
  for (int i = 0; i < 4; ++i) {
    for (int d = 0; d < 3; ++d) {
      players[i].difficulty[d].total_time = totals[i][d];
    }
  }
  TemplateExpander ex(players.player_count());
  ASSERT_TRUE(write_difficulty_pages(standings_with_points(players, points), context(ex), &err_))
      << err_;
  expect_golden("html/diffp-1.htm", "diffp_agent.htm");
  expect_golden("html/difft-1.htm", "difft_agent.htm");
  const char* headings[][2] = {{"html/diffp-2.htm", "<h1>Secret Agent, by Point</h1>"},
                               {"html/difft-2.htm", "<h1>Secret Agent, by Time</h1>"},
                               {"html/diffp-3.htm", "<h1>00 Agent, by Point</h1>"},
                               {"html/difft-3.htm", "<h1>00 Agent, by Time</h1>"}};
  for (auto [name, heading] : headings) EXPECT_EQ(page(name).rfind(heading, 0), 0u) << name;
  // The ranking reads the block of its own difficulty: Fay leads "00 Agent" on both pages.
  EXPECT_NE(page("html/diffp-3.htm").find("<tr><td>1</td><td><font color=\"#FFFFFF\" size=5>Fay"),
            std::string::npos);
  EXPECT_NE(page("html/difft-3.htm").find("<tr><td>1</td><td><font color=\"#FFFFFF\" size=5>Fay"),
            std::string::npos);
}

}  // namespace
}  // namespace rankgen
