#include "rankgen/changes/run_commit.h"

#include <gtest/gtest.h>

#include "platform/test_dir.h"

namespace rankgen {
namespace {

constexpr char kWhen[] = "2026-12-23T15:20:31+01:00";

std::string line_of(ChangeKind kind, std::string player) {
  Change c;
  c.kind = kind;
  c.player = std::move(player);
  c.stage = 0;
  c.difficulty = 0;
  c.old_time = 70;
  c.new_time = 60;
  c.old_record = 65;
  return format_history_line(kWhen, c);
}

const std::string kBetter = line_of(ChangeKind::kBetter, "Bo");
const std::string kRecord = line_of(ChangeKind::kRecord, "Ann");
const std::string kOlder = line_of(ChangeKind::kWorse, "Cy");

class RunCommitTest : public ::testing::Test {
 protected:
  void write(std::string_view name, const std::string& text) const {
    platform::write_file(dir_.path(name), text);
  }
  std::string read(std::string_view name) const {
    return platform::read_text_file(dir_.path(name));
  }
  /// A state of run `run` whose lines are those of kBetter and kRecord.
  void write_state(std::uint64_t run) const {
    RunState state;
    state.run = run;
    state.pending = {kBetter, kRecord};
    write(platform::kStateFile, format_run_state(state));
  }
  ChangesBase base() {
    ChangesBase b;
    read_changes_base(
        dir_, [this](std::string_view text) { messages_ += text; }, &b);
    return b;
  }

  const platform::TestDir test_dir_;
  const platform::WorkDir dir_ = test_dir_.work_dir();
  std::string messages_;
};

// The run after one stopped between its state and its history puts that run's lines in the
// history, and in the records its record lines, once, whatever else happens later.
TEST_F(RunCommitTest, StateOneRunAheadHasItsLinesAppendedOnce) {
  write(platform::kHistoryFile, "# rankgen changes v1 run=4\n" + kOlder + "\n");
  write(platform::kRecordsFile, "# rankgen records v1 run=4\n");
  write_state(5);
  ChangesBase b = base();
  EXPECT_TRUE(b.history_behind);
  EXPECT_TRUE(b.records_behind);
  // The check, which holds no lock, reads the same completed commit.
  ChangesBase unlocked;
  read_changes_base_unlocked(
      dir_, [](std::string_view) {}, &unlocked);
  EXPECT_EQ(unlocked.state, b.state);
  EXPECT_EQ(unlocked.history.run, 5u);
  EXPECT_EQ(unlocked.history.lines.size(), 3u);
  EXPECT_EQ(unlocked.records.lines.size(), 1u);
  std::string err;
  ASSERT_TRUE(complete_last_commit(dir_, b, &err)) << err;
  EXPECT_EQ(read(platform::kHistoryFile),
            "# rankgen changes v1 run=5\n" + kOlder + "\n" + kBetter + "\n" + kRecord + "\n");
  EXPECT_EQ(read(platform::kRecordsFile), "# rankgen records v1 run=5\n" + kRecord + "\n");

  b = base();
  EXPECT_FALSE(b.history_behind);
  EXPECT_FALSE(b.records_behind);
  EXPECT_EQ(b.history.lines.size(), 3u);
  EXPECT_EQ(messages_, "");
}

TEST_F(RunCommitTest, LinesAreAppendedOnlyWhereTheStateIsTheNextRun) {
  struct Case {
    const char* history;  // nullptr: no file
    std::uint64_t state_run;
    bool appended;
  };
  const Case cases[] = {
      {"# rankgen changes v1 run=5\n", 5, false},  // the history has them
      {"# rankgen changes v1 run=6\n", 5, false},  // a state older than the history
      {"# rankgen changes v1 run=3\n", 5, false},  // a history put back from a copy
      {"# rankgen changes v1\n", 1, true},         // an earlier version's history is run 0
      {nullptr, 1, true},                          // the first run stopped after its state
      {nullptr, 5, true},  // the lines of runs before this one were none, or were removed
  };
  for (const Case& c : cases) {
    test_dir_.clear();
    if (c.history) write(platform::kHistoryFile, c.history);
    write(platform::kRecordsFile, "# rankgen records v1 run=99\n");
    write_state(c.state_run);
    const ChangesBase b = base();
    EXPECT_EQ(b.history_behind, c.appended) << (c.history ? c.history : "none") << c.state_run;
    EXPECT_EQ(b.history.lines.size(), c.appended ? 2u : 0u);
  }
}

// A community of an earlier version keeps its records' story: the records file begins with the
// record lines its history still holds.
TEST_F(RunCommitTest, MissingRecordsAreSeededFromTheHistory) {
  write(platform::kHistoryFile,
        "# rankgen changes v1 run=2\n" + kRecord + "\n" + kBetter + "\n# note\n");
  ChangesBase b = base();
  EXPECT_FALSE(b.have_state);
  EXPECT_TRUE(b.records_behind);
  std::string err;
  ASSERT_TRUE(complete_last_commit(dir_, b, &err)) << err;
  EXPECT_EQ(read(platform::kRecordsFile), "# rankgen records v1 run=2\n" + kRecord + "\n");
}

TEST_F(RunCommitTest, RunThatChangesNothingWritesNothing) {
  write_state(3);
  write(platform::kHistoryFile, "# rankgen changes v1 run=3\n" + kBetter + "\n" + kRecord + "\n");
  write(platform::kRecordsFile, "# rankgen records v1 run=3\n" + kRecord + "\n");
  const auto before = platform::entries(dir_.root);
  ChangesBase b = base();
  std::string err;
  ASSERT_TRUE(commit_changes(dir_, false, kWhen, {}, {}, false, b, &err)) << err;
  EXPECT_EQ(b.state.run, 3u);

  // A change: the state first, then the history and the records, all under the next number.
  Change record;
  record.kind = ChangeKind::kRecord;
  record.player = "Ann";
  record.stage = 0;
  record.difficulty = 0;
  record.old_time = 70;
  record.new_time = 60;
  record.old_record = 65;
  ASSERT_TRUE(commit_changes(dir_, false, kWhen, {record}, {}, false, b, &err)) << err;
  RunState state;
  ASSERT_TRUE(parse_run_state(read(platform::kStateFile), &state, &err)) << err;
  EXPECT_EQ(state.run, 4u);
  EXPECT_EQ(state.pending, std::vector<std::string>{kRecord});
  EXPECT_TRUE(read(platform::kHistoryFile).starts_with("# rankgen changes v1 run=4\n"));
  EXPECT_TRUE(read(platform::kHistoryFile).ends_with(kRecord + "\n" + kRecord + "\n"));
  EXPECT_EQ(read(platform::kRecordsFile),
            "# rankgen records v1 run=4\n" + kRecord + "\n" + kRecord + "\n");
  EXPECT_EQ(platform::entries(dir_.root), before);
}

TEST_F(RunCommitTest, DamagedStateIsNamedAndServesAsNone) {
  write(platform::kStateFile, "# rankgen state v1 run=2\nplayer\tann\t1 2\n");
  const ChangesBase b = base();
  EXPECT_FALSE(b.have_state);
  EXPECT_EQ(messages_,
            "changes.state line 2: not sixty times; the saved times serve as the last run's\n");
}

}  // namespace
}  // namespace rankgen
