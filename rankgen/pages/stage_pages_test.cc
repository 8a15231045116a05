/*
 * Renders the whole set of stage pages for four players, one and none, and compares them with
 * golden files or literal pages. Each test sizes its TemplateExpander by the player count, because
 * a page takes six row points per player. Pages are read back only once ASSERT_TRUE has confirmed
 * the write.
 */
#include "rankgen/pages/stage_pages.h"

#include "rankgen/pages/page_test_support.h"

namespace rankgen {
namespace {

class StagePagesTest : public PageTest {};

TEST_F(StagePagesTest, TiesNoTimeAndTheTopList) {
  roster::PlayerTable players = four_players();
  TemplateExpander ex(players.player_count());
  ASSERT_TRUE(write_stage_pages(standings_of(players), context(ex), &err_)) << err_;
  expect_golden("html/stage1.htm", "stage_dam.htm");
  expect_golden("html/stage2.htm", "stage_without_times.htm");
  for (int s = 0; s < roster::kStageCount; ++s) {
    const std::string heading = "<h1>" + std::string(roster::stage_names[s]) + "</h1>";
    // A match at position 0 means the page begins with its own stage's name; index s = 19 belongs
    // to page 20.
    EXPECT_EQ(page(platform::stage_page_name(s + 1)).rfind(heading, 0), 0u) << "stage " << s + 1;
  }
}

TEST_F(StagePagesTest, OnePlayerTopsEveryColumn) {
  roster::PlayerTable players;
  players.records = {player("Solo", "red", "SO", 61)};
  TemplateExpander ex(players.player_count());
  ASSERT_TRUE(write_stage_pages(standings_of(players), context(ex), &err_)) << err_;
  // The time of 61 seconds prints as 1:01, and 100 points on each of three difficulties add up to
  // the 300 in the top list.
  EXPECT_EQ(page("html/stage20.htm"),
            "<h1>Egypt</h1><title>Egypt</title>\n"
            "<top>\n"
            "<font color=\"red\">Solo</font> - <font color=\"#FFFF80\">300</font> points<br>\n"
            "</top>\n"
            "<table>\n"
            "<tr><td><font color=\"red\" size=5>Solo</font></td>"
            "<td> 1:01 / <font color=\"#FFFF80\">100</font></td>"
            "<td><font color=\"red\" size=5>Solo</font></td>"
            "<td> 1:01 / <font color=\"#FFFF80\">100</font></td>"
            "<td><font color=\"red\" size=5>Solo</font></td>"
            "<td> 1:01 / <font color=\"#FFFF80\">100</font></td></tr>\n"
            "</table>\n"
            "<p>June 7, 2024 3:04 PM</p>\n");
}

TEST_F(StagePagesTest, EmptyRosterWritesNoRowsAndKeepsTheDateInPlace) {
  roster::PlayerTable players;
  // Zero passes match the empty table: no row point is left over for the date stamp to land in.
  TemplateExpander ex(0);
  ASSERT_TRUE(write_stage_pages(standings_of(players), context(ex), &err_)) << err_;
  EXPECT_EQ(page("html/stage1.htm"),
            "<h1>Dam</h1><title>Dam</title>\n<top>\n</top>\n<table>\n</table>\n"
            "<p>June 7, 2024 3:04 PM</p>\n");
}

}  // namespace
}  // namespace rankgen
