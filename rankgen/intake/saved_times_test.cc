/*
 * Checks that a player's stage times survive being written to a file and read back, and that
 * damaged or missing files are handled by fixed rules. The tests built on the fixture go through
 * real files: they save the player's record, then look at the file's text, load it into a second
 * record or provoke a failure. The ReadSavedTimes tests need no folder, since they feed text from
 * memory straight to read_saved_times. Both kinds also check the totals, which the reading sums
 * after the last stage.
 */
#include "rankgen/intake/saved_times.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/test_dir.h"

namespace rankgen {
namespace {

// Written to a file as 1200, which is what the round trip expects for stage 1's third time.
constexpr std::int32_t N = roster::kNoTime;

class SavedTimesTest : public ::testing::Test {
 protected:
  // Saving fails where the folder is absent, as the last test shows, so lc has to exist before the
  // first save.
  void SetUp() override {
    root_ = test_dir_.root();
    std::filesystem::create_directories(root_ + "/lc");
    player_.page_id = "p7";
    player_.display_name = "Some Player";
  }
  // Fixed to p7 whatever player_.page_id holds, so the last test can still read the old file after
  // changing the id.
  std::string saved_path() const { return root_ + "/lc/p7.bak"; }
  std::string saved_file() const { return platform::read_text_file(saved_path()); }
  platform::WorkDir dir() const { return platform::WorkDir{root_}; }
  // Saves the player's times as the intake does after a good reading.
  bool save(std::string* err, const platform::WorkDir& where) const {
    return replace_saved_file(player_, where, SavedTimesText(player_), err);
  }
  bool save(std::string* err) const { return save(err, dir()); }

  const platform::TestDir test_dir_;
  std::string root_;
  roster::PlayerRecord player_;
};

TEST_F(SavedTimesTest, RoundTrip) {
  // Gives each stage and difficulty its own value, so a time landing in the wrong place shows. N
  // falls where s % 5 equals d: s = 1, d = 1 gives 20 % 5 = 0 and so N, while s = 2, d = 1 gives
  // 27 % 5 = 2 and so 241.
  for (int s = 0; s < 20; ++s) {
    for (int d = 0; d < 3; ++d)
      player_.difficulty[d].stage_time[s] = (s * 7 + d * 13) % 5 ? 40 + s * 100 + d : N;
  }
  player_.difficulty[0].stage_time[0] = 53;
  player_.difficulty[1].stage_time[0] = 61;
  player_.difficulty[2].stage_time[0] = N;
  // Index 10 is written as stage 11, the case of a two-digit number that gets no leading space.
  player_.difficulty[0].stage_time[10] = N;
  player_.difficulty[1].stage_time[10] = 3598;
  player_.difficulty[2].stage_time[10] = 1;
  std::string err;
  ASSERT_TRUE(save(&err)) << err;
  std::string file = saved_file();
  EXPECT_TRUE(file.starts_with(" 1. 53 61 1200\n 2. ")) << file;
  EXPECT_NE(file.find("\n 9. "), std::string::npos);
  EXPECT_NE(file.find("\n11. 1200 3598 1\n12. "), std::string::npos) << file;
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 20);
  EXPECT_TRUE(file.ends_with("\n"));

  // The id alone picks the file; the display name is needed only for an error message.
  roster::PlayerRecord back;
  back.page_id = player_.page_id;
  ASSERT_TRUE(load_saved_times(back, dir(), &err)) << err;
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(back.difficulty[d].stage_time, player_.difficulty[d].stage_time);
    std::int32_t total = 0;
    for (std::int32_t t : player_.difficulty[d].stage_time) total += t;
    EXPECT_EQ(back.difficulty[d].total_time, total);
  }
}

// The first stages of a file read with the lenient rules, starting from a record whose times are
// 0 (the state after a failed page with no stage found) or, for stage 0, 99 (a stage that page
// did yield).
TEST(ReadSavedTimes, ReadingRules) {
  struct Case {
    const char* what;
    std::string file;
    std::array<std::int32_t, 9> first_three_stages;  // stage 0 Agent, SA, 00, stage 1 ...
  };
  // In "short file", 53 replaces the first 99, the second 99 stays because nothing was read over
  // it, and the third time, still 0, is below the minimum and becomes N. In "huge", digits stop
  // being added once the value reaches the limit, so the long number halts at 9999999 and is cut
  // to 1000000; its negative twin falls below the minimum.
  const Case cases[] = {
      {"plain", " 1. 53 61 1200\n 2. 1 2 3\n 3. 4 5 6\n", {53, 61, N, 1, 2, 3, 4, 5, 6}},
      {"missing point", "1 53 61 62\n2 1 2 3\n", {53, 61, 62, 1, 2, 3, N, N, N}},
      {"any white space", "1.\t53\n\n61 \v62 2. 1 2 3", {53, 61, 62, 1, 2, 3, N, N, N}},
      {"short file", " 1. 53", {53, 99, N, N, N, N, N, N, N}},
      {"empty file", "", {99, 99, N, N, N, N, N, N, N}},
      {"zero and negative", " 1. 0 -5 +7\n", {N, N, 7, N, N, N, N, N, N}},
      {"an hour or more", " 1. 3599 7200 999999\n", {3599, 7200, 999999, N, N, N, N, N, N}},
      {"huge",
       " 1. 1000001 99999999999999999999 -99999999999999999999\n",
       {1000000, 1000000, N, N, N, N, N, N, N}},
      {"non-number stops everything", " 1. 53 x 62\n 2. 1 2 3\n", {53, 99, N, N, N, N, N, N, N}},
      {"point after a time", " 1. 53. 61 62\n", {53, 99, N, N, N, N, N, N, N}},
      {"sign without digit", " 1. 53 --5 62\n 2. 1 2 3\n", {53, 99, N, N, N, N, N, N, N}},
      {"sign then space", " 1. 53 - 5 62\n", {53, 99, N, N, N, N, N, N, N}},
      {"bad stage number", "x. 53 61 62\n", {99, 99, N, N, N, N, N, N, N}},
      {"carriage returns and Ctrl-Z",
       " 1. 5\r3 61 62\r\n 2. 1 2 \x1a"
       "3\n",
       {53, 61, 62, 1, 2, N, N, N, N}},
  };
  for (const Case& c : cases) {
    roster::PlayerRecord player;
    player.difficulty[0].stage_time[0] = 99;
    player.difficulty[1].stage_time[0] = 99;
    platform::TextReader reader;
    reader.open_memory(c.file);
    read_saved_times(reader, player);
    // Entry i is difficulty i % 3 of stage i / 3, so entry 5 is the third time of stage 2.
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(player.difficulty[i % 3].stage_time[i / 3], c.first_three_stages[i])
          << c.what << ": entry " << i;
    }
    for (int d = 0; d < 3; ++d) {
      std::int64_t total = 0;
      for (int s = 0; s < 20; ++s) {
        if (s >= 3) {
          EXPECT_EQ(player.difficulty[d].stage_time[s], N) << c.what;
        }
        total += player.difficulty[d].stage_time[s];
      }
      EXPECT_EQ(player.difficulty[d].total_time, total) << c.what;
    }
  }
}

TEST(ReadSavedTimes, AnyBytesGiveTimesInRange) {
  // The fixed seed makes every run try the same texts, so a failure can be repeated.
  std::mt19937 rng(777);
  const char alphabet[] = "0123456789 .-+\n\t\rx\x1a";
  for (int round = 0; round < 5000; ++round) {
    std::string file;
    int n = static_cast<int>(rng() % 200);
    for (int i = 0; i < n; ++i) {
      // About three characters in four come from the alphabet, so that many texts get past the
      // first number; the rest are arbitrary bytes. The - 1 leaves out the literal's closing null.
      file += rng() % 4 ? alphabet[rng() % (sizeof alphabet - 1)] : static_cast<char>(rng());
    }
    roster::PlayerRecord player;
    platform::TextReader reader;
    reader.open_memory(file);
    read_saved_times(reader, player);
    for (const roster::DifficultyBlock& block : player.difficulty) {
      std::int64_t total = 0;
      for (std::int32_t t : block.stage_time) {
        ASSERT_GE(t, 1) << file;
        ASSERT_LE(t, roster::kLongestSavedTime) << file;
        total += t;
      }
      ASSERT_EQ(block.total_time, total) << file;
    }
  }
}

TEST_F(SavedTimesTest, MissingFileIsFatal) {
  std::string err;
  player_.difficulty[0].stage_time[0] = 42;
  EXPECT_FALSE(load_saved_times(player_, dir(), &err));
  EXPECT_EQ(err, "ERROR READING BACKUP FOR Some Player.");
  // The file fails to open before any time is read, so the record keeps its 42.
  EXPECT_EQ(player_.difficulty[0].stage_time[0], 42);
}

TEST_F(SavedTimesTest, UnwritableFileIsFatalAndKeepsTheOldOne) {
  std::string err;
  ASSERT_TRUE(save(&err));
  std::string old = saved_file();

  // A directory in the way of the rename stands for any failure at commit.
  player_.page_id = "blocked";
  // The inner x keeps blocked.bak from being an empty folder, which a plain remove could clear out
  // of the way.
  std::filesystem::create_directories(root_ + "/lc/blocked.bak/x");
  EXPECT_FALSE(save(&err));
  EXPECT_EQ(err, "ERROR BACKING UP Some Player");

  // No directory to write into at all.
  player_.page_id = "p7";
  platform::WorkDir nowhere{root_ + "/absent"};
  // Cleared so that the next comparison cannot pass on the message left by the first failure.
  err.clear();
  EXPECT_FALSE(save(&err, nowhere));
  EXPECT_EQ(err, "ERROR BACKING UP Some Player");
  EXPECT_EQ(saved_file(), old);
  for (const auto& entry : std::filesystem::directory_iterator(root_ + "/lc")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left " << entry.path();
  }
}

}  // namespace
}  // namespace rankgen
