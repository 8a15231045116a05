#include "rankgen/pages/ranking_pages.h"

#include <dirent.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "rankgen/core/run.h"
#include "rankgen/pages/page_test_support.h"

namespace rankgen {
namespace {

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
  for (std::size_t at = row.find("<td>"); at != std::string::npos; at = row.find("<td>", at)) {
    at += 4;
    cells.push_back(strip_tags(row.substr(at, row.find("</td>", at) - at)));
  }
  return cells;
}

// A few hundred players with random times from a small range, so that ties are common; some
// have no time on a stage, and some were invalidated (no time anywhere).
roster::PlayerTable generated_community(int count, unsigned seed) {
  std::mt19937 random(seed);
  roster::PlayerTable players;
  for (int i = 0; i < count; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "P%03d", i);
    players.records.push_back(player(name, "#FFFFFF", std::string("L") + name));
    if (random() % 25 == 0) continue;  // invalidated
    for (roster::DifficultyBlock& block : players[i].difficulty) {
      for (std::int32_t& t : block.stage_time) {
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
  void write_all() {
    TemplateExpander ex(players_.player_count());
    ASSERT_TRUE(write_ranking_pages(players_, ex, tables_, dir_, clock_, &err_)) << err_;
    ASSERT_TRUE(ex.idle());
  }
  roster::PlayerTable players_;
};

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
        const std::string& result = cells[static_cast<std::size_t>(2 * d + 1)];
        stage_sums[cells[static_cast<std::size_t>(2 * d)]][d] +=
            std::stoi(result.substr(result.find("/ ") + 2));
      }
      ++rows;
    }
    EXPECT_EQ(rows, players_.player_count()) << "stage " << s + 1;
  }
  ASSERT_EQ(stage_sums.size(), 300u);
  for (int d = 0; d < 3; ++d) {
    int rows = 0;
    for (const std::string& line : lines_of(page(platform::difficulty_points_page_name(d + 1)))) {
      if (line.rfind("<tr><td>", 0) != 0) continue;
      const std::vector<std::string> cells = cells_of(line);
      EXPECT_EQ(std::stoi(cells[2]), stage_sums[cells[1]][d]) << cells[1] << " difficulty " << d;
      ++rows;
    }
    EXPECT_EQ(rows, 300) << "difficulty " << d;
  }
}

TEST_F(RankingPagesTest, StageTopListHoldsEveryoneRankedTenthOrBetter) {
  ASSERT_NO_FATAL_FAILURE(write_all());
  // The tables still hold the last stage's ranking.
  int ranked = 0;
  while (ranked < 300 && tables_.stage_sum_table[ranked].rank <= 10) ++ranked;
  const std::string last = page(platform::stage_page_name(roster::kStageCount));
  const std::size_t top = last.find("<top>\n") + 6;
  const std::string list = last.substr(top, last.find("</top>") - top);
  EXPECT_EQ(static_cast<int>(lines_of(list).size()), ranked);
  EXPECT_GE(ranked, 10);
}

TEST_F(RankingPagesTest, RecordTalliesAgreeWithTheBestTimes) {
  ASSERT_NO_FATAL_FAILURE(write_all());
  const std::string elite = page("html/elite.htm");
  std::size_t at = 0;
  std::array<int, 3> records{}, untied{};
  for (int s = 0; s < roster::kStageCount; ++s) {
    for (int d = 0; d < 3; ++d) {
      std::int32_t best = roster::kNoTime * 10;
      int holders = 0;
      for (const roster::PlayerRecord& p : players_.records)
        best = std::min(best, p.difficulty[d].stage_time[s]);
      for (const roster::PlayerRecord& p : players_.records)
        holders += p.difficulty[d].stage_time[s] == best;
      at = elite.find("<td class=rec>", at);
      ASSERT_NE(at, std::string::npos);
      const std::string cell = elite.substr(at, elite.find("</td>", at) - at);
      int labels = 0;
      for (std::size_t f = cell.find("<font size=2"); f != std::string::npos;
           f = cell.find("<font size=2", f + 1)) {
        ++labels;
      }
      EXPECT_EQ(labels, holders) << "stage " << s << " difficulty " << d;
      records[d] += holders;
      untied[d] += holders == 1;
      ++at;
    }
  }
  std::array<int, 3> counted_records{}, counted_untied{};
  for (const roster::PlayerRecord& p : players_.records) {
    int any = 0;
    for (int d = 0; d < 3; ++d) {
      EXPECT_LE(p.untied_count[d], p.record_count[d]) << p.display_name;
      counted_records[d] += p.record_count[d];
      counted_untied[d] += p.untied_count[d];
      any += p.record_count[d];
    }
    EXPECT_EQ(p.holds_record, any > 0 ? 1 : 0) << p.display_name;
  }
  EXPECT_EQ(counted_records, records);
  EXPECT_EQ(counted_untied, untied);
}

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
  int holders = 0;
  for (const roster::PlayerRecord& p : players_.records) holders += p.holds_record;
  EXPECT_EQ(rows, holders);
}

// The example community's templates hold exactly the points their pages write: with one point
// too few the page fails, with one too many the date stamp lands before its place.
TEST_F(RankingPagesTest, ExampleTemplatesHoldThePointsTheirPagesWrite) {
  for (std::string_view name :
       {platform::kStageTemplate, platform::kDifficultyTemplate, platform::kEliteTemplate,
        platform::kSecondEliteTemplate, platform::kLeadersTemplate}) {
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
    EXPECT_NE(page(name).find("<p class=\"stamp\">Updated June 7, 2024 3:04 PM</p>\n</main>"),
              std::string::npos)
        << name;
  }
}

// A working folder for a whole run: a roster of three players without pages, their saved times,
// every template, and a previous version of every page.
class RankingPagesRunTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    platform::write_file(dir_.path("roster.bak"), "&&&***|***|***|***\n&&&");
    std::string roster;
    ASSERT_TRUE(platform::ensure_directory(dir_.path("lc")));
    for (const char* id : {"ann", "bea", "cal"}) {
      roster += std::string(id) + "\n" + id + "\n" + id + "\n#FFFFFF\n---\n???\n\n\n";
      std::string saved;
      for (int s = 1; s <= roster::kStageCount; ++s) {
        saved += (s < 10 ? " " : "") + std::to_string(s) + ". " + std::to_string(60 + id[0]) +
                 " 1200 " + std::to_string(50 + s) + "\n";
      }
      platform::write_file(dir_.path(platform::saved_times_name(id)), saved);
    }
    platform::write_file(dir_.path("roster.txt"), roster + "-1\n");
    for (const std::string& name : page_names()) {
      platform::write_file(dir_.path(name), "previous " + name);
    }
  }
  static std::vector<std::string> page_names() {
    std::vector<std::string> names;
    for (int s = 1; s <= roster::kStageCount; ++s) names.push_back(platform::stage_page_name(s));
    for (int d = 1; d <= roster::kDifficultyCount; ++d) {
      names.push_back(platform::difficulty_points_page_name(d));
      names.push_back(platform::difficulty_time_page_name(d));
    }
    names.push_back(platform::elite_page_name());
    names.push_back(platform::second_elite_page_name());
    names.push_back(platform::leaders_page_name());
    return names;
  }
  int run() {
    RunOptions options;
    options.dir = dir_;
    options.messages = [this](std::string_view text) { messages_ += text; };
    options.clock = clock_;
    return run_rankgen(options);
  }
  // Every page before `failed` is new and whole (it ends with the template's last line), that
  // page and all after it keep their previous version, and no temporary file is left.
  void expect_pages_whole_up_to(const std::string& failed) {
    bool before = true;
    for (const std::string& name : page_names()) {
      if (name == platform::native_path(failed)) before = false;
      const std::string text = page(name);
      if (before) {
        EXPECT_TRUE(text.ends_with("<p>June 7, 2024 3:04 PM</p>\n")) << name << ": " << text;
      } else {
        EXPECT_EQ(text, "previous " + name) << name;
      }
    }
    DIR* html = ::opendir(dir_.path("html").c_str());
    ASSERT_NE(html, nullptr);
    while (const dirent* entry = ::readdir(html)) {
      EXPECT_EQ(std::string(entry->d_name).find(".tmp-"), std::string::npos) << entry->d_name;
    }
    ::closedir(html);
  }
  std::string messages_;
};

TEST_F(RankingPagesRunTest, CompleteRunReplacesEveryPage) {
  EXPECT_EQ(run(), 0) << messages_;
  EXPECT_EQ(messages_, "");
  expect_pages_whole_up_to("");
}

TEST_F(RankingPagesRunTest, TemplateShortOfPointsStopsTheRunAtThatPage) {
  struct Case {
    std::string_view template_name;
    std::string text, page;
  };
  const Case cases[] = {
      {platform::kStageTemplate, "<h1>***</h1>***\n", "html/stage1.htm"},
      {platform::kDifficultyTemplate, "&&&***|***|***&&&\n", "html/diffp-1.htm"},
      {platform::kLeadersTemplate, "***\n", "html/leaders.htm"},
  };
  for (const Case& c : cases) {
    SetUp();
    platform::write_file(dir_.path(c.template_name), c.text);
    EXPECT_EQ(run(), 1) << c.template_name;
    EXPECT_EQ(messages_, "Template " + std::string(c.template_name) +
                             " has too few substitution points (\"***\") for " +
                             platform::native_path(c.page) + "; the page was not written\n");
    expect_pages_whole_up_to(c.page);
    messages_.clear();
  }
}

TEST_F(RankingPagesRunTest, MissingTemplateIsOneLine) {
  std::filesystem::remove(dir_.path("elite2.bak"));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_, "Cannot read template elite2.bak: No such file or directory\n");
  expect_pages_whole_up_to("html/elite2.htm");
}

TEST_F(RankingPagesRunTest, PageThatCannotBeWrittenIsOneLine) {
  // A folder in the page's place cannot be replaced by the new page.
  std::filesystem::remove(dir_.path("html/elite.htm"));
  ASSERT_TRUE(platform::ensure_directory(dir_.path("html/elite.htm")));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_,
            "Cannot write page " + platform::native_path("html/elite.htm") + ": Is a directory\n");
  std::filesystem::remove(dir_.path("html/elite.htm"));
  platform::write_file(dir_.path("html/elite.htm"),
                       "previous " + platform::native_path("html/elite.htm"));
  expect_pages_whole_up_to("html/elite.htm");
}

TEST_F(RankingPagesRunTest, ReadOnlyHtmlFolderIsOneLine) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder that may not be written needs POSIX permissions: the read-only flag "
                  "of a Windows folder does not keep files out of it";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ASSERT_EQ(::chmod(dir_.path("html").c_str(), 0555), 0);
  const int status = run();
  ::chmod(dir_.path("html").c_str(), 0755);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(messages_.rfind("Cannot create page html/", 0), 0u) << messages_;
  EXPECT_EQ(messages_.find('\n'), messages_.size() - 1) << messages_;
#endif
}

}  // namespace
}  // namespace rankgen
