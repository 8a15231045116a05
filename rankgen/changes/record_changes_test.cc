#include "rankgen/changes/record_changes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/test_dir.h"
#include "rankgen/changes/feed.h"
#include "rankgen/changes/history.h"

namespace rankgen {
namespace {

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
