// rankgen --init: a new community from the starter files, and a folder that already holds any of
// them left untouched.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <map>
#include <string>

#include "platform/test_dir.h"
#include "rankgen/run/community_start.h"
#include "rankgen/run/run.h"
#include "rankgen/run/starter_files.h"

namespace rankgen {
namespace {

class CommunityStartTest : public ::testing::Test {
 protected:
  int start() { return start_community(dir_.work_dir(), sink()); }
  platform::MessageSink sink() {
    return [this](std::string_view text) { messages_ += text; };
  }
  // Every file below the folder with its bytes; folders as "<folder>".
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.root())) {
      files[entry.path().string()] =
          entry.is_directory() ? "<folder>" : platform::read_file(entry.path().string());
    }
    return files;
  }
  platform::TestDir dir_;
  std::string messages_;
};

// The files as the program carries them are those of examples/, and a run of the new community
// publishes its site.
TEST_F(CommunityStartTest, EmptyFolderBecomesACommunityThatRuns) {
  ASSERT_EQ(start(), 0) << messages_;
  EXPECT_EQ(messages_.find('\n'), messages_.size() - 1) << messages_;
  const std::string examples = PROJECT_SOURCE_DIR "/examples/";
  std::map<std::string, std::string> want;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".bak")) want[name] = platform::read_file(entry.path().string());
  }
  for (const auto& entry : std::filesystem::directory_iterator(examples + "static")) {
    want["static/" + entry.path().filename().string()] = platform::read_file(entry.path().string());
  }
  want["roster.txt"] = platform::read_file(examples + "start/roster.txt");
  want["site.txt"] = platform::read_file(examples + "start/site.txt");
  want["tuk3.sh"] = platform::read_file(examples + "tuk3.sh");
  want["tuk3.bat"] = platform::read_file(examples + "tuk3.bat");
  ASSERT_GE(want.size(), 15u);
  ASSERT_EQ(starter_files().size(), want.size());
  for (const auto& [name, bytes] : want) {
    std::string written = platform::read_file(dir_.path(name));
    if (name != "tuk3.bat" && platform::kCrLfLineEnds) {
      for (std::size_t cr; (cr = written.find('\r')) != std::string::npos;) written.erase(cr, 1);
    }
    EXPECT_EQ(written, bytes) << name;
  }
#ifndef _WIN32
  struct stat st;
  ASSERT_EQ(::stat(dir_.path("tuk3.sh").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
#endif

  // The two players have no page yet; they get saved times of no time at all, which is what an
  // operator gives a player whose page is not up yet.
  std::string no_times;
  for (int s = 1; s <= 20; ++s) no_times += std::to_string(s) + ". 1200 1200 1200\n";
  ASSERT_TRUE(platform::ensure_directory(dir_.path("lc")));
  platform::write_file(dir_.path("lc/anna.bak"), no_times);
  platform::write_file(dir_.path("lc/bo.bak"), no_times);
  messages_.clear();
  RunOptions options;
  options.dir = dir_.work_dir();
  options.messages = sink();
  ASSERT_EQ(run_rankgen(options), 0) << messages_;
  EXPECT_EQ(messages_, "FAILED Anna Berg\n");
  EXPECT_NE(platform::read_file(dir_.path("html/stage1.htm")).find("Anna Berg"), std::string::npos);
  EXPECT_NE(platform::read_file(dir_.path("html/players.htm")).find("Bo"), std::string::npos);
  EXPECT_EQ(platform::read_file(dir_.path("html/static/site.css")),
            platform::read_file(dir_.path("static/site.css")));
  // Its site.txt only explains its keys: the feed is that of a site without one.
  const std::string feed = platform::read_file(dir_.path("html/changes.xml"));
  EXPECT_NE(feed.find("<title>Changes</title>"), std::string::npos) << feed;
  EXPECT_NE(feed.find("href=\"changes.xml\""), std::string::npos) << feed;
}

// A folder that already holds any one of the files (or a folder in its name) is left exactly as
// it was, with one line naming that file.
TEST_F(CommunityStartTest, AnyFileThatExistsStopsItBeforeAnythingIsWritten) {
  for (const StarterFile& file : starter_files()) {
    for (bool as_folder : {false, true}) {
      dir_.clear();
      if (file.name.find('/') != std::string_view::npos) {
        ASSERT_TRUE(platform::ensure_directory(dir_.path("static")));
      }
      const std::string path = dir_.path(file.name);
      if (as_folder) {
        ASSERT_TRUE(platform::ensure_directory(path));
      } else {
        platform::write_file(path, "the operator's own");
      }
      const auto before = snapshot();
      messages_.clear();
      EXPECT_EQ(start(), 1) << file.name;
      EXPECT_EQ(messages_, "Cannot create " + platform::native_path(std::string(file.name)) +
                               ": it exists already; rankgen --init overwrites nothing, so "
                               "nothing was written\n");
      EXPECT_EQ(snapshot(), before) << file.name;
    }
  }
}

}  // namespace
}  // namespace rankgen
