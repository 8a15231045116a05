/*
 * Checks the reading of a player's times at three depths: one row's text into three times, a
 * page's text into a player record, and a page file through the intake, which falls back to saved
 * times when a reading fails. Several tests share one list of twenty stage names, whose order the
 * parser relies on. Expected times are in seconds, so 1:05 appears as 65. The last test also runs
 * the scanner, whose output the parser reads.
 */
#include "rankgen/intake/times_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/test_dir.h"
#include "rankgen/intake/intake.h"
#include "rankgen/intake/page_scanner.h"

namespace rankgen {
namespace {

using Times = std::array<std::int32_t, roster::kDifficultyCount>;
// What a cell without a usable time reads as. It is a plain number that totals add like any time,
// so a difficulty without times totals 20 * N.
constexpr std::int32_t N = roster::kNoTime;

TEST(ReadRowTimes, TimeForms) {
  struct Row {
    const char* rest;
    Times times;
  };
  // Minutes and seconds join into one time: "1m 23s 2m 5s 3m" is 60 + 23, 120 + 5 and 180. A time
  // after a slash or a single dash belongs to the cell before it and is dropped, while "--" is an
  // empty cell. Seconds may pass 59, so 1:75 is 60 + 75 = 135. The longest time kept is 59:58, or
  // 3598; 59:59 and 0:00 both read as N. A fourth time is ignored.
  const Row rows[] = {
      {"0:53 1:01 1:02", {53, 61, 62}},
      {"0:53 n/a --", {53, N, N}},
      {"53 61 62", {53, 61, 62}},
      {"1m 23s 2m 5s 3m", {83, 125, 180}},
      {"5 min 4 min 30 sec 1:00", {300, 270, 60}},
      {"1:23 / 1:20 1:30 1:40", {83, 90, 100}},
      {"1:23-1:25 2:00 3:00", {83, 120, 180}},
      {"1:23:45 2:00 3:00", {83, 120, 180}},
      {":45 1::05 0:00", {45, 65, N}},
      {"59:58 59:59 60:00", {3598, N, N}},
      {"1:75 0:5 10", {135, 5, 10}},
      {"1:00", {60, N, N}},
      {"incomplete 1:00", {N, 60, N}},
      {"0:59 pal 1:00 x 2:00", {59, 60, 120}},
      // More of the same rules.
      {"", {N, N, N}},
      {"?? -:-- 1:00 2:00", {N, N, 60}},
      {"1:23 +0:05 2:00 -1:00 3:00", {83, 120, 180}},
      {"1:23 - 2:00 3:00", {83, 120, 180}},
      {"1:23 --", {83, N, N}},
      {"xn/ay 1:00", {N, 60, N}},
      {"1:00 2:00 3:00 4:00", {60, 120, 180}},
      {"0 0:01 3598", {N, 1, 3598}},
      // Values too large for 32 bits saturate and read as no time, leading zeros aside.
      {"99999999999 1:99999999999 00000000000000000000001:05", {N, N, 65}},
      {"35791394:07 2147483647 4294967296", {N, N, N}},
  };
  for (const Row& r : rows) EXPECT_EQ(read_row_times(r.rest, 0), r.times) << r.rest;
}

// Twenty lines "name a b c", every cell its own time: 100 + 3s + d for stage s, difficulty d.
std::string all_stages(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t s = 0; s < names.size(); ++s) {
    text += names[s];
    // Plain seconds, from 100 101 102 for the first stage to 157 158 159 for the twentieth, so a
    // swapped stage or difficulty shows.
    for (int d = 0; d < 3; ++d) text += " " + std::to_string(100 + 3 * s + d);
    text += "\n";
  }
  return text;
}

// The index is the stage number, and the parser looks for the stages in this order. The digit in
// "surface 1" must be taken as part of the name, or it would be read as the first time.
const std::vector<std::string> kNames = {
    "dam",       "facility", "runway",  "surface 1", "bunker 1", "silo",  "frigate",
    "surface 2", "bunker 2", "statue",  "archives",  "streets",  "depot", "train",
    "jungle",    "control",  "caverns", "cradle",    "aztec",    "egypt"};

TEST(ParsePageText, ReadsTwentyStagesInOrderAndSetsTotals) {
  roster::PlayerRecord player;
  ASSERT_EQ(parse_page_text(">\nlevel agent secret agent 00 agent\n" + all_stages(kNames), player),
            20);
  for (int d = 0; d < 3; ++d) {
    int total = 0;
    for (int s = 0; s < 20; ++s) {
      EXPECT_EQ(player.difficulty[d].stage_time[s], 100 + 3 * s + d) << s << " " << d;
      total += 100 + 3 * s + d;
    }
    EXPECT_EQ(player.difficulty[d].total_time, total);
  }
}

TEST(ParsePageText, StageNamesAndOrder) {
  struct Variant {
    const char* what;
    int stage;
    std::string line;
    Times times;
  };
  // Each line replaces one row, and all twenty stages must still be found. In "surface1 1:05 1:10
  // 1:20" the digit touching the name is read as a time of 1 second, which pushes 1:20 out of the
  // three cells. The 4 after "silo" is no time, with or without the "#". Where a line names two
  // stages, the one whose turn it is takes the times.
  const Variant variants[] = {
      {"no space before the number", 3, "surface1 1:05 1:10 1:20", {1, 65, 70}},
      {"number in the name", 5, "silo #4 1:00 2:00 3:00", {60, 120, 180}},
      {"short number in the name", 5, "silo 4 1:00 2:00 3:00", {60, 120, 180}},
      {"shorter name", 16, "cavern 1:00 2:00 3:00", {60, 120, 180}},
      {"name inside a word", 0, "amsterdam 1:00 2:00 3:00", {60, 120, 180}},
      {"first occurrence", 0, "dam 1:00 dam 2:00 3:00", {60, 120, 180}},
      {"two stage names", 1, "facility runway 1:00 2:00 3:00", {60, 120, 180}},
  };
  for (const Variant& v : variants) {
    std::vector<std::string> names = kNames;
    names[v.stage] = v.line;
    roster::PlayerRecord player;
    ASSERT_EQ(parse_page_text(all_stages(names), player), 20) << v.what;
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(player.difficulty[d].stage_time[v.stage], v.times[d]) << v.what;
    }
  }
}

TEST(ParsePageText, StopsAtTheFirstStageNotFound) {
  std::vector<std::string> names = kNames;
  names.erase(names.begin() + 7);  // no Surface 2: the rows after it are never used
  roster::PlayerRecord player;
  // A marker that no sum of these rows gives: it survives because totals are written only when all
  // twenty stages are found.
  player.difficulty[0].total_time = 77;
  EXPECT_EQ(parse_page_text(all_stages(names), player), 7);
  EXPECT_EQ(player.difficulty[0].stage_time[6], 100 + 18);
  EXPECT_EQ(player.difficulty[0].stage_time[7], 0);
  EXPECT_EQ(player.difficulty[0].total_time, 77);

  // Rows out of order: Dam after Facility is passed over, so Facility is never found after it.
  EXPECT_EQ(parse_page_text("facility 1\ndam 1\n", player), 1);
  EXPECT_EQ(parse_page_text("", player), 0);
}

TEST(ParsePageText, OneTablePerDifficultyGivesOnlyAgent) {
  std::string text;
  for (int d = 0; d < 3; ++d) {
    text += ">\n";
    for (const std::string& name : kNames) text += name + " " + std::to_string(60 + d) + "\n";
  }
  roster::PlayerRecord player;
  ASSERT_EQ(parse_page_text(text, player), 20);
  EXPECT_EQ(player.difficulty[0].total_time, 20 * 60);
  // The second and third tables are not merged in: the first already gives every stage, each with
  // two empty cells.
  EXPECT_EQ(player.difficulty[1].total_time, 20 * N);
  EXPECT_EQ(player.difficulty[2].total_time, 20 * N);
}

TEST(ParsePageText, AnyTextGivesTimesInRange) {
  std::mt19937 rng(4242);
  const std::string pieces[] = {"dam", "facility", "surface", " ",  "\n",          ":",
                                "::",  "m",        "-",       "+",  "/",           "n/a",
                                "--",  "-:--",     "1",       "59", "99999999999", "x"};
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    for (int i = static_cast<int>(rng() % 60); i > 0; --i) {
      text +=
          rng() % 4 ? pieces[rng() % std::size(pieces)] : std::string(1, static_cast<char>(rng()));
    }
    roster::PlayerRecord player;
    int found = parse_page_text(text, player);
    ASSERT_GE(found, 0);
    ASSERT_LE(found, 20);
    // Stages past the count are left out, because they keep the 0 of a new record.
    for (int s = 0; s < found; ++s) {
      for (int d = 0; d < 3; ++d) {
        std::int32_t t = player.difficulty[d].stage_time[s];
        ASSERT_TRUE(t == N || (t >= 1 && t <= roster::kLongestPageTime)) << text;
      }
    }
  }
}

// A page read from its file as the run reads it: by the intake, for a player who has saved times
// to fall back on.
class ReadPageTimesTest : public ::testing::Test {
 protected:
  // Saves 99 seconds for every stage and difficulty, a time that no page below holds. A total of
  // 20 * 99 = 1980 therefore proves that the saved times were used.
  void SetUp() override {
    root_ = test_dir_.root();
    std::filesystem::create_directories(root_ + "/lc");
    std::string saved;
    for (int s = 1; s <= roster::kStageCount; ++s) saved += std::to_string(s) + ". 99 99 99\n";
    platform::write_file(root_ + "/lc/p.bak", saved);
  }
  void write_page(const std::string& source) { platform::write_file(root_ + "/lc/p.htm", source); }
  // True for a good reading; the player's times are then in table_[0].
  bool read() {
    table_.records.assign(1, roster::PlayerRecord{});
    table_[0].page_id = "p";
    table_[0].display_name = "Some Player";
    table_[0].page_url = "http://example.org/p";
    std::vector<IntakeOutcome> outcomes;
    platform::FatalError err;
    // A page that fails is not fatal, so the call must return true even then; whether the page was
    // read well stands in the player's outcome.
    EXPECT_TRUE(take_in_players(
        table_, text_, platform::WorkDir{root_}, [this](std::string_view m) { messages_ += m; },
        PublishedPlayers{}, &err, 1, &outcomes))
        << err.message;
    return !outcomes.empty() && outcomes[0].read_well;
  }
  const platform::TestDir test_dir_;
  std::string root_;
  roster::PlayerTable table_;
  PageText text_;
  // Grows over all read() calls of a test and is not cleared between them.
  std::string messages_;
};

TEST_F(ReadPageTimesTest, GoodPage) {
  std::string rows;
  for (const std::string& name : kNames) rows += "<tr><td>" + name + "</td><td>1.05</td></tr>";
  write_page("<TABLE>" + rows + "</TABLE>");
  EXPECT_TRUE(read());
  EXPECT_EQ(messages_, "");
  EXPECT_EQ(table_[0].difficulty[0].total_time, 20 * 65);
}

TEST_F(ReadPageTimesTest, SomeStagesFoundNamesTheFirstMissing) {
  // Silo is present, but Runway comes before it in the order, so the search ends after two stages
  // and names Runway.
  write_page("<table><tr><td>Dam 1:00<tr><td>Facility 1:00<tr><td>Silo 1:00</table>");
  EXPECT_FALSE(read());
  EXPECT_EQ(messages_, "Error reading stage 'Runway' from Some Player.\nFAILED Some Player\n");
  EXPECT_EQ(table_[0].difficulty[0].total_time, 20 * 99);
}

TEST_F(ReadPageTimesTest, NoStageFoundNamesNoStage) {
  // The Dam row stands outside the table and does not count, so no stage is found.
  write_page("<p>Dam 1:00</p><table><tr><td>nothing here</table>");
  EXPECT_FALSE(read());
  std::filesystem::remove(root_ + "/lc/p.htm");
  EXPECT_FALSE(read());
  EXPECT_EQ(messages_, "FAILED Some Player\nFAILED Some Player\n");
}

// A download cut short ends inside the table, often right after a row's first time: cut at any
// byte before its "</table>" the page reads as failed, without a stage message, and never gives
// a time it does not hold whole.
TEST_F(ReadPageTimesTest, APageCutShortGivesNoTimes) {
  struct Layout {
    const char* what;
    std::string row_start, between, row_end, after;
  };
  const Layout layouts[] = {
      {"a row a line", "<tr><td>", "</td><td>", "</td></tr>\n", "</table>\n</body></html>\n"},
      {"cells over lines, remarks", "<TR>\n<TD>", " (PAL)</TD>\n<TD>", "</TD>\n</TR>\n",
       "</TABLE></body>"},
  };
  const char* const times[] = {"1:19", "2.05", "3:30"};
  for (const Layout& l : layouts) {
    std::string page = "<html><body><h1>Times</h1>\n<table border=1>\n";
    std::size_t last_rows = 0;
    for (int s = 0; s < roster::kStageCount; ++s) {
      // Cuts start at the last two rows, so eighteen complete stages always stand before the cut
      // and could be taken by mistake.
      if (s == roster::kStageCount - 2) last_rows = page.size();
      page += l.row_start + std::string(roster::stage_names[s]);
      for (const char* t : times) page += l.between + t;
      page += l.row_end;
    }
    page += l.after;
    // Where the table's closing tag ends; the layouts' texts after the table begin with it.
    const std::size_t closed = page.size() - l.after.size() + 8;
    roster::PlayerRecord whole;
    // Every scan refills the same text_, so each parse has to come before the next scan.
    scan_page_source(page, text_);
    ASSERT_EQ(parse_page_text(text_.view(), whole), 20);
    for (std::size_t cut = last_rows; cut <= page.size(); ++cut) {
      roster::PlayerRecord player;
      scan_page_source(std::string_view(page).substr(0, cut), text_);
      const int found = parse_page_text(text_.view(), player);
      // All or nothing: even with twenty complete rows, a table that is not closed gives 0 stages.
      EXPECT_EQ(found, cut >= closed ? 20 : 0) << l.what << ", cut after " << cut << " bytes";
      for (int d = 0; found == 20 && d < roster::kDifficultyCount; ++d) {
        EXPECT_EQ(player.difficulty[d].stage_time, whole.difficulty[d].stage_time) << cut;
      }
    }
    // Cut inside the closing tag: read from the file as the run reads it.
    write_page(page.substr(0, closed - 1));
    EXPECT_FALSE(read()) << l.what;
  }
  EXPECT_EQ(messages_, "FAILED Some Player\nFAILED Some Player\n");
}

}  // namespace
}  // namespace rankgen
