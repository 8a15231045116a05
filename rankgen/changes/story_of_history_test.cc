#include "rankgen/changes/story_of_history.h"

#include <gtest/gtest.h>

#include "platform/system.h"
#include "platform/test_dir.h"
#include "rankgen/changes/run_commit.h"

namespace rankgen {
namespace {

roster::PlayerTable table_of(std::initializer_list<const char*> names) {
  roster::PlayerTable table;
  for (const char* name : names) {
    roster::PlayerRecord p;
    p.display_name = name;
    table.records.push_back(p);
  }
  return table;
}

// A history in its own grammar: the lines after the signature, oldest first.
constexpr char kLines[] =
    "2026-11-02T20:00:00+01:00\trecord\tDam\tAgent\tCy\t-\t1:30\t-\n"
    "2026-11-02T20:00:00+01:00\tnew-time\tDam\tSecret Agent\tAda\t-\t2:00\n"
    "2026-12-01T20:00:00+01:00\trecord\tDam\tAgent\tAda\t1:40\t1:00\t1:30\tCy\n"
    "2026-12-01T20:00:00+01:00\tbetter\tSilo\t00 Agent\tAda\t3:00\t2:50\n"
    "2026-12-01T20:00:00+01:00\tworse\tSilo\tAgent\tAda\t1:00\t1:10\n"
    "2026-12-01T21:00:00+01:00\tshared-record\tDam\tAgent\tbo\t-\t1:00\t1:00\tAda\n"
    "2026-12-20T20:00:00+01:00\tbetter\tDam\tAgent\tTwin\t2:00\t1:50\n";

class StoryTest : public ::testing::Test {
 protected:
  void write(std::string_view name, std::string_view signature, std::string_view lines) {
    platform::write_file(dir_.path(name), std::string(signature) + "\n" + std::string(lines));
  }
  // Both files as the history's reader gives them, and their story.
  void tell() {
    History records;
    History changes;
    const auto silent = [](std::string_view) {};
    read_history(dir_.path(platform::kRecordsFile), &records, silent, kRecordsHistory);
    read_history(dir_.path(platform::kHistoryFile), &changes, silent);
    tell_story(records, changes, table_, &story_);
  }
  const platform::TestDir test_dir_;
  const platform::WorkDir dir_ = test_dir_.work_dir();
  // Two players share the name "Twin": neither gets the line.
  const roster::PlayerTable table_ = table_of({"Ada", "bo", "Cy", "Twin", "Twin"});
  Story story_;
};

// Two lines of one day and one time are one step, the holders it ended with; a player's own
// steps are the new and better times and records, not the worse ones.
TEST_F(StoryTest, RecordStepsAndEachPlayersTimes) {
  write(platform::kHistoryFile, kHistorySignature, kLines);
  write(platform::kRecordsFile, kRecordsSignature, kLines);  // other kinds in it are passed over
  tell();
  const std::vector<RecordStep>& dam = story_.records[0][0];
  ASSERT_EQ(dam.size(), 2u);
  EXPECT_EQ(dam[0].date, "2026-11-02");
  EXPECT_EQ(dam[0].time, 90);
  EXPECT_EQ(dam[0].holders, std::vector<std::string>{"Cy"});
  EXPECT_EQ(dam[1].date, "2026-12-01");
  EXPECT_EQ(dam[1].time, 60);
  EXPECT_EQ(dam[1].holders, (std::vector<std::string>{"Ada", "bo"}));
  EXPECT_EQ(story_.first_record_date, "2026-11-02");
  EXPECT_EQ(story_.last_record_date, "2026-12-01");
  EXPECT_EQ(story_.last_record_day - story_.first_record_day, 29);

  ASSERT_EQ(story_.players.size(), 5u);
  const std::vector<PlayerStep>& ada = story_.players[0];
  ASSERT_EQ(ada.size(), 3u);
  EXPECT_EQ(ada[0].kind, PlayerStepKind::kNewTime);
  EXPECT_EQ(ada[1].kind, PlayerStepKind::kRecord);
  EXPECT_EQ(ada[1].old_time, 100);
  EXPECT_EQ(ada[2].kind, PlayerStepKind::kBetter);
  EXPECT_EQ(ada[2].stage, 5);
  EXPECT_EQ(ada[2].difficulty, 2);
  EXPECT_EQ(story_.players[1].size(), 1u);
  EXPECT_EQ(story_.players[1][0].kind, PlayerStepKind::kSharedRecord);
  EXPECT_TRUE(story_.players[3].empty());
  EXPECT_TRUE(story_.players[4].empty());
}

// With a records file of ours, the records come from it alone (the history's newest lines may
// have lost the older ones), and the players' records too; new and better times still come from
// the history. A file that is not ours tells nothing, and the history's record lines stand.
TEST_F(StoryTest, RecordsFileKeepsWhatTheHistoryLost) {
  write(platform::kHistoryFile, kHistorySignature,
        "2026-12-20T20:00:00+01:00\tbetter\tDam\tAgent\tbo\t2:00\t1:50\n"
        "2026-12-21T20:00:00+01:00\trecord\tSilo\tAgent\tbo\t-\t0:40\t0:45\tAda\n");
  write(platform::kRecordsFile, std::string(kRecordsSignature) + " run=7",
        "2025-01-05T20:00:00+01:00\trecord\tSilo\tAgent\tAda\t-\t0:45\t-\n"
        "2026-12-21T20:00:00+01:00\trecord\tSilo\tAgent\tbo\t-\t0:40\t0:45\tAda\n");
  tell();
  EXPECT_EQ(story_.records[5][0].size(), 2u);
  EXPECT_EQ(story_.first_record_date, "2025-01-05");
  ASSERT_EQ(story_.players[1].size(), 2u);
  EXPECT_EQ(story_.players[1][0].kind, PlayerStepKind::kBetter);
  EXPECT_EQ(story_.players[1][1].kind, PlayerStepKind::kRecord);

  write(platform::kRecordsFile, "# something else",
        "2025-01-05T20:00:00+01:00\trecord\tSilo\tAgent\tAda\t-\t0:45\t-\n");
  tell();
  ASSERT_EQ(story_.records[5][0].size(), 1u);
  EXPECT_EQ(story_.records[5][0][0].date, "2026-12-21");
}

TEST_F(StoryTest, NoHistoryTellsNothing) {
  tell();
  for (const auto& stage : story_.records) {
    for (const auto& steps : stage) EXPECT_TRUE(steps.empty());
  }
  EXPECT_EQ(story_.players.size(), 5u);
  EXPECT_TRUE(story_.first_record_date.empty());
}

}  // namespace
}  // namespace rankgen
