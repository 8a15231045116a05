#include "rankgen/pages/leaders_page.h"

#include "rankgen/pages/page_test_support.h"

namespace rankgen {
namespace {

class LeadersPageTest : public PageTest {};

// Tallies as the standings would count them (records, untied) per difficulty:
//   overall: Ace leads with 3 records (2 untied); of the four at 201, Eli's untied "00 Agent"
//   record wins, Fin and Gil tie on everything and share a rank ahead of Dot; Bix's "00 Agent"
//   record puts him ahead of Cal at 200; Hal holds nothing and is left out.
//   "Agent": three tied for the fourth rank, then the list stops.
//   "Secret Agent": three holders, everybody else shares the fourth rank with nothing.
//   "00 Agent": two share the first rank, and the players without records share the fifth.
TEST_F(LeadersPageTest, OverallAndDifficultyLists) {
  struct Tallies {
    const char* name;
    std::array<std::int32_t, 3> record, untied;
  };
  const Tallies tallies[] = {
      {"Ace", {2, 0, 1}, {1, 0, 1}}, {"Bix", {0, 1, 1}, {0, 0, 0}}, {"Cal", {2, 0, 0}, {0, 0, 0}},
      {"Dot", {1, 0, 1}, {1, 0, 0}}, {"Eli", {1, 0, 1}, {0, 0, 1}}, {"Fin", {1, 1, 0}, {0, 1, 0}},
      {"Gil", {1, 1, 0}, {0, 1, 0}}, {"Hal", {0, 0, 0}, {0, 0, 0}},
  };
  roster::PlayerTable players;
  for (const Tallies& t : tallies) {
    players.records.push_back(player(t.name, std::string("#") + t.name, t.name));
  }
  compute_standings(players, standings_);
  for (std::size_t i = 0; i < std::size(tallies); ++i) {
    standings_.players[i].records = {tallies[i].record, tallies[i].untied};
  }
  rank_records(standings_);
  TemplateExpander ex(players.player_count());
  ASSERT_TRUE(write_leaders_page(standings_, context(ex), &err_)) << err_;
  expect_golden("html/leaders.htm", "leaders.htm");
}

TEST_F(LeadersPageTest, EmptyRosterListsNobody) {
  roster::PlayerTable players;
  TemplateExpander ex(0);
  ASSERT_TRUE(write_leaders_page(standings_of(players), context(ex), &err_)) << err_;
  EXPECT_EQ(page("html/leaders.htm"),
            "<table>\n</table>\n<table>\n</table>\n<table>\n</table>\n<table>\n</table>\n"
            "<p>June 7, 2024 3:04 PM</p>\n");
}

}  // namespace
}  // namespace rankgen
