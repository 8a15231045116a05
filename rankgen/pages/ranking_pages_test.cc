/*
 * Generates a random community, writes the whole site from it and checks the pages against each
 * other and against the player table, not against stored copies. The fixture builds the table,
 * write_all() renders the pages, and the tests then cut the HTML back into lines and cells and add
 * up what they find. Tests that read standings_ do so after write_all(), which passes players_
 * through standings_of() first.
 */
#include "rankgen/pages/ranking_pages.h"

#include <dirent.h>

#include <map>
#include <random>
#include <vector>

#include "rankgen/pages/page_test_support.h"

namespace rankgen {
namespace {

// Empty lines in the middle are kept but a final newline adds none: "a\n\nb\n" gives "a", "" and
// "b". Text after the last newline still counts as a line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The opening bracket is tested before the append and the closing one after it, so both are
// dropped along with what stands between them.
std::string strip_tags(const std::string& html) {
  std::string text;
  bool in_tag = false;
  for (char c : html) {
    if (c == '<') in_tag = true;
    if (!in_tag) text += c;
    if (c == '>') in_tag = false;
  }
  return text;
}

// The text of every "<td>" cell of a table row, tags removed.
std::vector<std::string> cells_of(const std::string& row) {
  std::vector<std::string> cells;
  // Only the bare tag matches, so a cell with attributes, such as "<td class=rec>", is left out
  // and does not shift the indexes the tests use.
  for (std::size_t at = row.find("<td>"); at != std::string::npos; at = row.find("<td>", at)) {
    at += 4;
    cells.push_back(strip_tags(row.substr(at, row.find("</td>", at) - at)));
  }
  return cells;
}

// A few hundred players with random times from a small range, so that ties are common; some
// have no time on a stage, and some were invalidated (no time anywhere).
roster::PlayerTable generated_community(int count, unsigned seed) {
  // The standard fixes the output of mt19937 for a given seed, and the plain remainders below
  // avoid the library's distributions, whose results may differ between implementations. The same
  // seed thus gives the same community everywhere.
  std::mt19937 random(seed);
  roster::PlayerTable players;
  for (int i = 0; i < count; ++i) {
    // Names must stay distinct, because the points test uses the name cells as map keys.
    char name[8];
    std::snprintf(name, sizeof name, "P%03d", i);
    players.records.push_back(player(name, "#FFFFFF", std::string("L") + name));
    if (random() % 25 == 0) continue;  // invalidated
    for (roster::DifficultyBlock& block : players[i].difficulty) {
      for (std::int32_t& t : block.stage_time) {
        // About one time in six is missing; the others run from 40 to 99 seconds. With 300 players
        // that is some 250 times spread over 60 values, so ties are certain.
        t = random() % 6 == 0 ? roster::kNoTime : static_cast<std::int32_t>(40 + random() % 60);
      }
    }
  }
  update_totals(players);
  return players;
}

class RankingPagesTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    players_ = generated_community(300, 20240607);
  }
  // A failed ASSERT leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
  // to stop as well. The expander must be idle again at the end, since the next run of the writers
  // requires it.
  void write_all() {
    TemplateExpander ex(players_.player_count());
    ASSERT_TRUE(write_site_pages(standings_of(players_), context(ex), &err_)) << err_;
    ASSERT_TRUE(ex.idle());
  }
  roster::PlayerTable players_;
};

// Each difficulty lists the players in its own order on a stage page, so points are summed by name
// and not by row.
TEST_F(RankingPagesTest, PointsStandingsAreTheSumsOfTheStagePages) {
  ASSERT_NO_FATAL_FAILURE(write_all());
  std::map<std::string, std::array<int, 3>> stage_sums;
  for (int s = 0; s < roster::kStageCount; ++s) {
    int rows = 0;
    for (const std::string& line : lines_of(page(platform::stage_page_name(s + 1)))) {
      if (line.rfind("<tr><td>", 0) != 0) continue;
      const std::vector<std::string> cells = cells_of(line);
      ASSERT_EQ(cells.size(), 6u) << line;
      for (int d = 0; d < 3; ++d) {
        // Cells come in pairs of name and result, so difficulty 1 has its name in cell 2 and its
        // result in cell 3. The points follow "/ " in the result.
        const std::string& result = cells[static_cast<std::size_t>(2 * d + 1)];
        stage_sums[cells[static_cast<std::size_t>(2 * d)]][d] +=
            std::stoi(result.substr(result.find("/ ") + 2));
      }
      ++rows;
    }
    EXPECT_EQ(rows, players_.player_count()) << "stage " << s + 1;
  }
  // Players without any time must be listed too, so all 300 names have to turn up.
  ASSERT_EQ(stage_sums.size(), 300u);
  for (int d = 0; d < 3; ++d) {
    int rows = 0;
    for (const std::string& line : lines_of(page(platform::difficulty_points_page_name(d + 1)))) {
      if (line.rfind("<tr><td>", 0) != 0) continue;
      const std::vector<std::string> cells = cells_of(line);
      // A name the stage pages never showed would be inserted here with zero points, and so
      // compared with 0.
      EXPECT_EQ(std::stoi(cells[2]), stage_sums[cells[1]][d]) << cells[1] << " difficulty " << d;
      ++rows;
    }
    EXPECT_EQ(rows, 300) << "difficulty " << d;
  }
}

TEST_F(RankingPagesTest, StageTopListHoldsEveryoneRankedTenthOrBetter) {
  ASSERT_NO_FATAL_FAILURE(write_all());
  int ranked = 0;
  // The last entry of stage_points is used, so the page read below has to be that of the last
  // stage.
  for (const PlayerStandings& p : standings_.players) ranked += p.stage_points.back().place <= 10;
  const std::string last = page(platform::stage_page_name(roster::kStageCount));
  const std::size_t top = last.find("<top>\n") + 6;
  const std::string list = last.substr(top, last.find("</top>") - top);
  EXPECT_EQ(static_cast<int>(lines_of(list).size()), ranked);
  // Ties can make the list longer than ten: three players sharing tenth place give twelve lines.
  EXPECT_GE(ranked, 10);
}

TEST_F(RankingPagesTest, RecordTalliesAgreeWithTheBestTimes) {
  ASSERT_NO_FATAL_FAILURE(write_all());
  const std::string elite = page("html/elite.htm");
  std::size_t at = 0;
  std::array<int, 3> records{}, untied{};
  for (int s = 0; s < roster::kStageCount; ++s) {
    for (int d = 0; d < 3; ++d) {
      // The start value lies above kNoTime, so the first player's time replaces it. Each chart
      // needs at least one real time, or best would end as kNoTime and everyone without a time
      // would count as a holder.
      std::int32_t best = roster::kNoTime * 10;
      int holders = 0;
      for (const roster::PlayerRecord& p : players_.records)
        best = std::min(best, p.difficulty[d].stage_time[s]);
      for (const roster::PlayerRecord& p : players_.records)
        holders += p.difficulty[d].stage_time[s] == best;
      // The record cells are expected stage by stage, with the difficulties in order inside each
      // stage. The position only moves forward, and the increment at the end of the loop keeps the
      // same cell from being found twice.
      at = elite.find("<td class=rec>", at);
      ASSERT_NE(at, std::string::npos);
      const std::string cell = elite.substr(at, elite.find("</td>", at) - at);
      int labels = 0;
      for (std::size_t f = cell.find("<font size=2"); f != std::string::npos;
           f = cell.find("<font size=2", f + 1)) {
        ++labels;
      }
      EXPECT_EQ(labels, holders) << "stage " << s << " difficulty " << d;
      // A shared record counts once for each holder: three holders add 3 to the records and
      // nothing to the untied ones. The players' own tallies, summed below, must come to the same
      // totals.
      records[d] += holders;
      untied[d] += holders == 1;
      ++at;
    }
  }
  std::array<int, 3> counted_records{}, counted_untied{};
  for (int i = 0; i < players_.player_count(); ++i) {
    const PlayerStandings& p = standings_.players[i];
    int any = 0;
    for (int d = 0; d < 3; ++d) {
      EXPECT_LE(p.records.untied_count[d], p.records.record_count[d]) << players_[i].display_name;
      counted_records[d] += p.records.record_count[d];
      counted_untied[d] += p.records.untied_count[d];
      any += p.records.record_count[d];
    }
    EXPECT_EQ(p.holds_record, any > 0) << players_[i].display_name;
  }
  EXPECT_EQ(counted_records, records);
  EXPECT_EQ(counted_untied, untied);
}

// Cells 2 to 4 hold records and untied records by difficulty. "3 (1)", "2 (1)" and "1 (0)" must
// give "6 records (2 untied)" in the last cell.
TEST_F(RankingPagesTest, LeadersTotalsAreTheSumsOfTheirCells) {
  ASSERT_NO_FATAL_FAILURE(write_all());
  int rows = 0;
  for (const std::string& line : lines_of(page("html/leaders.htm"))) {
    if (line.rfind("<tr class=all>", 0) != 0) continue;
    const std::vector<std::string> cells = cells_of(line);
    ASSERT_EQ(cells.size(), 6u) << line;
    int records = 0, untied = 0;
    for (int d = 2; d < 5; ++d) {
      int r = 0, u = 0;
      ASSERT_EQ(std::sscanf(cells[static_cast<std::size_t>(d)].c_str(), "%d (%d)", &r, &u), 2);
      records += r;
      untied += u;
    }
    EXPECT_EQ(cells[5],
              std::to_string(records) + " records (" + std::to_string(untied) + " untied)")
        << line;
    ++rows;
  }
  // Exactly the players who hold a record get a row.
  int holders = 0;
  for (const PlayerStandings& p : standings_.players) holders += p.holds_record;
  EXPECT_EQ(rows, holders);
}

// The example community's templates hold exactly the points their pages write: with one point
// too few the page fails, with one too many the date stamp lands before its place.
TEST_F(RankingPagesTest, ExampleTemplatesHoldThePointsTheirPagesWrite) {
  for (std::string_view name :
       {platform::kStageTemplate, platform::kDifficultyTemplate, platform::kEliteTemplate,
        platform::kSecondEliteTemplate, platform::kLeadersTemplate}) {
    // The example templates have to replace the test ones before write_all(), which reads them.
    // The roster template is not replaced, so the roster page is missing from the list below.
    platform::write_file(dir_.path(name), platform::read_file(std::string(PROJECT_SOURCE_DIR) +
                                                              "/examples/" + std::string(name)));
  }
  ASSERT_NO_FATAL_FAILURE(write_all());
  std::vector<std::string> pages = {"html/elite.htm", "html/elite2.htm", "html/leaders.htm"};
  for (int s = 1; s <= roster::kStageCount; ++s) pages.push_back(platform::stage_page_name(s));
  for (int d = 1; d <= roster::kDifficultyCount; ++d) {
    pages.push_back(platform::difficulty_points_page_name(d));
    pages.push_back(platform::difficulty_time_page_name(d));
  }
  for (const std::string& name : pages) {
    // The stamp is matched together with the closing tag after it, so a stamp that landed at an
    // earlier point does not pass.
    EXPECT_NE(page(name).find("<p class=\"stamp\">Updated June 7, 2024 3:04 PM</p>\n</main>"),
              std::string::npos)
        << name;
  }
}

}  // namespace
}  // namespace rankgen
