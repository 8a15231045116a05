#include "rankgen/pages/second_elite_page.h"

#include <vector>

#include "rankgen/pages/elite_page.h"
#include "rankgen/pages/page_test_support.h"

namespace rankgen {
namespace {

// The lines of `page` that begin with `prefix`, in order.
std::vector<std::string> lines_starting(const std::string& page, const std::string& prefix) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < page.size()) {
    std::size_t end = page.find('\n', start);
    if (end == std::string::npos) end = page.size();
    std::string line = page.substr(start, end - start);
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

class SecondElitePageTest : public PageTest {};

TEST_F(SecondElitePageTest, EveryPlayerInBothTables) {
  roster::PlayerTable players;
  players.records = {player("ann", "#FF8080", "AN", 100), player("Bea", "#80FF80", "BE", 90),
                     player("cal", "#8080FF", "CA", 90)};
  const std::int32_t points[3][3] = {{5, 5, 5}, {15, 0, 0}, {1, 2, 3}};
  players[2].difficulty[0].total_time = 3600;
  TemplateExpander ex(players.player_count());
  ASSERT_TRUE(write_second_elite_page(standings_with_points(players, points), context(ex), &err_))
      << err_;
  expect_golden("html/elite2.htm", "elite2.htm");
}

// 150 players, many of them tied: the elite page cuts both tables after the hundredth row, even
// inside a tied run; the second elite page goes on to the last player, in the same order.
TEST_F(SecondElitePageTest, ContinuesTheElitePageTablesPastTheHundredthRow) {
  roster::PlayerTable players;
  std::int32_t points[150][3] = {};
  for (int i = 0; i < 150; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "P%03d", i);
    players.records.push_back(player(name, "#FFFFFF", name, 100 + i / 3));
    points[i][0] = 1000 - i / 3;
  }
  const Standings& standings = standings_with_points(players, points);
  TemplateExpander ex(players.player_count());
  ASSERT_TRUE(write_elite_page(standings, context(ex), &err_)) << err_;
  ASSERT_TRUE(write_second_elite_page(standings, context(ex), &err_)) << err_;
  for (const char* table : {"<tr class=pts>", "<tr class=time>"}) {
    const auto top = lines_starting(page("html/elite.htm"), table);
    const auto all = lines_starting(page("html/elite2.htm"), table);
    ASSERT_EQ(top.size(), 100u) << table;
    ASSERT_EQ(all.size(), 150u) << table;
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 100), top) << table;
    // Rows 100 and 101 share a rank (both tie-runs straddle the cut).
    EXPECT_EQ(all[99].substr(0, all[99].find("</td>")), all[100].substr(0, all[100].find("</td>")))
        << table;
  }
}

}  // namespace
}  // namespace rankgen
