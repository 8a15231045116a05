/*
 * Writes the elite page from rosters built in memory, one of eight players and one empty, and
 * compares each result with a golden page.
 */
#include "rankgen/pages/elite_page.h"

#include "rankgen/pages/page_test_support.h"

namespace rankgen {
namespace {

// Ada and bo tie for the most points.
constexpr std::int32_t kEightPoints[8][3] = {{10, 20, 30}, {30, 20, 10}, {50, 0, 0}, {40, 0, 0},
                                             {30, 0, 0},   {0, 0, 0},    {0, 0, 0},  {0, 0, 0}};

class ElitePageTest : public PageTest {};

TEST_F(ElitePageTest, RecordCellsHoldersAndTables) {
  roster::PlayerTable players = eight_players();
  TemplateExpander ex(players.player_count());
  // The given points replace the computed ones before totals are ranked again: 10+20+30 and
  // 30+20+10 both make 60, ahead of 50.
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
