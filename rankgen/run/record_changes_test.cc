#include "rankgen/run/record_changes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/test_dir.h"
#include "rankgen/changes/feed.h"
#include "rankgen/changes/history.h"

namespace rankgen {
namespace {

class RecordChangesStateTest : public ::testing::Test {
 protected:
  void write(std::string_view name, const std::string& text) const {
    platform::write_file(dir_.path(name), text);
  }
  std::string read(std::string_view name) const {
    return platform::read_text_file(dir_.path(name));
  }
  ChangesBase base() const {
    ChangesBase b;
    read_changes_base(
        dir_, [](std::string_view) {}, &b);
    return b;
  }

  const platform::TestDir test_dir_;
  const platform::WorkDir dir_ = test_dir_.work_dir();
};

// Without a state, the comparison starts from the saved times as they are before the intake
// replaces any, and they are kept at once: a first run stopped in the intake loses nothing.
TEST_F(RecordChangesStateTest, FirstStateTakesTheSavedTimesAsTheyAre) {
  write(platform::kHistoryFile, "# rankgen changes v1 run=7\n");
  std::filesystem::create_directory(dir_.path("lc"));
  std::string saved;
  for (int s = 1; s <= 20; ++s) saved += (s < 10 ? " " : "") + std::to_string(s) + ". 53 61 1200\n";
  write(platform::saved_times_name("ann"), saved);
  roster::PlayerTable table;
  table.records.resize(2);
  table.records[0].page_id = "ann";
  table.records[1].page_id = "bo";
  ChangesBase b = base();
  std::string err;
  ASSERT_TRUE(write_first_state(dir_, saved_players(dir_, table), b, &err)) << err;
  RunState state;
  ASSERT_TRUE(parse_run_state(read(platform::kStateFile), &state, &err)) << err;
  EXPECT_EQ(state, b.state);
  EXPECT_EQ(state.run, 7u);
  ASSERT_EQ(state.players.size(), 2u);
  EXPECT_TRUE(state.players[0].has_times);
  EXPECT_EQ(state.players[0].times[19][1], 61);
  EXPECT_FALSE(state.players[1].has_times);
}

TEST_F(RecordChangesStateTest, StateGivesTheBeforeOfPlayersWhosePagesReadWell) {
  RunState state;
  PlayerBefore ann;
  ann.page_id = "ann";
  ann.has_times = true;
  ann.times[3][2] = 99;
  PlayerBefore bo;
  bo.page_id = "bo";
  state.players = {bo, ann};  // roster order matters not
  write(platform::kStateFile, format_run_state(state));
  roster::PlayerTable table;
  table.records.resize(4);
  table.records[0].page_id = "ann";
  table.records[1].page_id = "bo";
  table.records[2].page_id = "cy";  // not in the state: a new player
  table.records[3].page_id = "dee";
  table.records[3].page_url = "---";
  std::vector<IntakeOutcome> outcomes(4);
  for (IntakeOutcome& o : outcomes) {
    o.read_well = true;
    o.had_saved_file = true;
    o.saved[0].stage_time[0] = 42;
  }
  outcomes[3].read_well = false;  // no page: the saved times loaded serve
  std::vector<IntakeOutcome> failed = outcomes;
  apply_state(base(), table, outcomes);
  EXPECT_TRUE(outcomes[0].had_saved_file);
  EXPECT_EQ(outcomes[0].saved[2].stage_time[3], 99);
  EXPECT_EQ(outcomes[0].saved[0].stage_time[0], roster::kNoTime);
  EXPECT_FALSE(outcomes[1].had_saved_file);
  EXPECT_FALSE(outcomes[2].had_saved_file);
  EXPECT_TRUE(outcomes[3].had_saved_file);
  EXPECT_EQ(outcomes[3].saved[0].stage_time[0], 42);

  // A failed page of a player the state knows: the state's times, not a stopped run's saved file;
  // one the state does not know keeps the file's.
  for (IntakeOutcome& o : failed) o.read_well = false;
  table.records[3].page_url = "http://example.org/dee";
  apply_state(base(), table, failed);
  EXPECT_EQ(failed[0].saved[2].stage_time[3], 99);
  EXPECT_FALSE(failed[1].had_saved_file);
  EXPECT_TRUE(failed[2].had_saved_file);
  EXPECT_EQ(failed[2].saved[0].stage_time[0], 42);
}

// Runs the changes step in `dir` with no changes and puts the feed in place; the feed's id.
std::string feed_id_of_run(const std::string& dir) {
  std::filesystem::create_directories(dir + "/html");
  platform::AtomicBatch pages;
  std::string err;
  const ChangesRun run{{dir}, [](std::string_view) {}, platform::local_time(0), &pages};
  ChangesBase base;
  read_changes_base(run.dir, run.messages, &base);
  EXPECT_TRUE(record_changes(run, base, {}, {}, &err)) << err;
  EXPECT_TRUE(pages.commit(&err)) << err;
  const std::string xml = platform::read_text_file(dir + "/html/changes.xml");
  const std::size_t at = xml.find("<id>");
  return at == std::string::npos ? "" : xml.substr(at + 4, xml.find("</id>") - at - 4);
}

// A history of an earlier version gets the id its feed had (made from the folder's path) on its
// first line at once; from then on the feed keeps it wherever the folder goes.
TEST(RecordChanges, FeedIdIsKeptWithTheHistory) {
  const platform::TestDir test_dir;
  const std::string first = test_dir.path("first"), moved = test_dir.path("moved");
  std::filesystem::create_directories(first);
  const std::string history = first + "/changes.txt";
  platform::write_file(history, std::string(kHistorySignature) + "\n");
  const std::string id = feed_id_of_run(first);
  EXPECT_TRUE(is_feed_id(id)) << id;
  EXPECT_EQ(id, hashed_urn("rankgen changes feed " +
                           std::filesystem::absolute(first).lexically_normal().string()));
  EXPECT_EQ(platform::read_text_file(history),
            std::string(kHistorySignature) + " feed=" + id + "\n");
  std::filesystem::rename(first, moved);
  EXPECT_EQ(feed_id_of_run(moved), id);

  // Without a history there is nothing to keep it with yet, and a run without changes makes none.
  const std::string fresh = test_dir.path("fresh");
  EXPECT_TRUE(is_feed_id(feed_id_of_run(fresh)));
  EXPECT_FALSE(std::filesystem::exists(fresh + "/changes.txt"));
}

// A history kept elsewhere through a link, readable only by its owner, stays so and receives the
// run's lines.
TEST(RecordChanges, LinkedHistoryKeepsItsLinkAndMode) {
#ifdef _WIN32
  GTEST_SKIP() << platform::kNotOnThisSystem << "Windows keeps no permission bits";
#else
  namespace fs = std::filesystem;
  const platform::TestDir test_dir;
  const std::string site = test_dir.path("site"), kept = test_dir.path("kept.txt");
  fs::create_directories(site + "/html");
  platform::write_file(kept, std::string(kHistorySignature) + "\n");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(kept, site + "/changes.txt");
  Change joined;
  joined.player = "Ann";
  platform::AtomicBatch pages;
  std::string err;
  const ChangesRun run{{site}, [](std::string_view) {}, platform::local_time(0), &pages};
  ChangesBase base;
  read_changes_base(run.dir, run.messages, &base);
  ASSERT_TRUE(record_changes(run, base, {joined}, {}, &err)) << err;
  EXPECT_TRUE(fs::is_symlink(site + "/changes.txt"));
  EXPECT_NE(platform::read_text_file(kept).find("\tnew-player\tAnn\n"), std::string::npos);
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
#endif
}

}  // namespace
}  // namespace rankgen
