#include "rankgen/run/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/run_lock.h"
#include "platform/test_dir.h"

namespace rankgen {
namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A working directory of its own per test, with a one-player roster and a roster template.
class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_dir_.work_dir();
    ASSERT_TRUE(platform::ensure_directory(dir_.path("lc")));
    write("roster.txt", "p1\nPlayer One\nP1\n#FFFFFF\n---\n???\n\n\n-1\n");
    write("roster.bak", "&&&<p>***|***|***|***</p>\n&&&");
    write("lc/p1.bak", "");
  }
  void write(const std::string& name, const std::string& text) {
    platform::write_file(dir_.path(name), text);
  }
  int run(std::chrono::milliseconds lock_wait = std::chrono::seconds(60)) {
    RunOptions options;
    options.dir = dir_;
    options.messages = [this](std::string_view text) { messages_ += text; };
    options.reasons = [this](std::string_view text) { reasons_ += text; };
    options.lock_wait = lock_wait;
    return run_rankgen(options);
  }
  // The example community's templates, so that a run can write the whole site.
  void use_example_templates() {
    for (const char* name :
         {"roster.bak", "stage.bak", "diff.bak", "elite.bak", "elite2.bak", "leaders.bak"}) {
      write(name, platform::read_file(std::string(PROJECT_SOURCE_DIR "/examples/") + name));
    }
  }
  const platform::TestDir test_dir_;
  platform::WorkDir dir_;
  std::string messages_;
  std::string reasons_;
};

// Standard output keeps the message alone; standard error says where in the roster it is.
TEST_F(RunTest, RosterFaultsStopBeforeAnythingIsWritten) {
  struct Case {
    std::string roster, message, reason;
  };
  const Case cases[] = {
      {"\n", "Error in roster.txt\n",
       "roster.txt:1: line 1 is blank where entry 1's page id belongs: every entry is eight "
       "lines\n"},
      {"p1\nA\n\n\n\n\n\n\n\nB\n", "Error in roster.txt\n",
       "roster.txt:9: line 9 is blank where entry 2's page id belongs: every entry is eight "
       "lines\n"},
      // One page id for two players would give the later one the earlier one's times.
      {"p1\nAda\n\n\n---\n\n\n\np2\nBo\n\n\n---\n\n\n\np1\nCy\n\n\n---\n\n\n\n",
       "Error in roster.txt: entries 1 (\"Ada\") and 3 (\"Cy\") have the same page id \"p1\"\n",
       "roster.txt:17: the first line of the entry at fault (its page id)\n"},
  };
  for (const Case& c : cases) {
    write("roster.txt", c.roster);
    messages_.clear();
    reasons_.clear();
    EXPECT_EQ(run(), 1) << c.roster;
    EXPECT_EQ(messages_, c.message) << c.roster;
    EXPECT_EQ(reasons_, c.reason) << c.roster;
    EXPECT_FALSE(exists(dir_.path("html"))) << c.roster;
  }
  std::filesystem::remove(dir_.path("roster.txt"));
  messages_.clear();
  reasons_.clear();
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_.rfind("Cannot read roster.txt: ", 0), 0u) << messages_;
  EXPECT_EQ(reasons_, "");  // the message gives the reason already
}

// A second run in the folder would find the changes of the first again; it waits for the first
// to end, and after its wait stops with one line, having written nothing.
TEST_F(RunTest, SecondRunWaitsForTheLockThenStopsHavingWrittenNothing) {
  std::optional<platform::RunLock> first(std::in_place);
  std::string why;
  ASSERT_EQ(
      first->lock(dir_.path(std::string(platform::kLockFile)), std::chrono::milliseconds(0), &why),
      platform::RunLock::Result::kLocked)
      << why;
  const auto before = platform::entries(dir_.root);
  const auto before_lc = platform::entries(dir_.path("lc"));
  EXPECT_EQ(run(std::chrono::milliseconds(300)), 1);
  EXPECT_EQ(messages_,
            "Another rankgen is running in this folder (it holds rankgen.lock) and did not end "
            "within 0.3 seconds; nothing was written\n");
  EXPECT_EQ(platform::entries(dir_.root), before);
  EXPECT_EQ(platform::entries(dir_.path("lc")), before_lc);
  EXPECT_EQ(platform::read_file(dir_.path("lc/p1.bak")), "");

  // Once the first has ended the lock is free at once.
  first.reset();
  use_example_templates();
  messages_.clear();
  EXPECT_EQ(run(std::chrono::milliseconds(0)), 0) << messages_;
}

TEST_F(RunTest, MissingTemplateIsOneLineAndNoPage) {
  std::filesystem::remove(dir_.path("roster.bak"));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_.rfind("Cannot read template roster.bak: ", 0), 0u) << messages_;
  EXPECT_EQ(messages_.find('\n'), messages_.size() - 1);
  EXPECT_FALSE(exists(dir_.path("html/roster.htm")));
}

TEST_F(RunTest, ShortTemplateKeepsThePreviousPage) {
  write("roster.bak", "&&&<p>***|***</p>&&&");
  ASSERT_TRUE(platform::ensure_directory(dir_.path("html")));
  write("html/roster.htm", "previous");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_, "Template roster.bak has too few substitution points (\"***\") for " +
                           platform::native_path("html/roster.htm") +
                           "; "
                           "the page was not written\n");
  EXPECT_EQ(platform::read_file(dir_.path("html/roster.htm")), "previous");
}

// The saved times are replaced while the pages are read, so a run that stops at a page must have
// recorded its changes already: the next run compares with the new saved times and finds none.
TEST_F(RunTest, RunThatStopsAtAPageHasRecordedItsChanges) {
  use_example_templates();
  write("lc/p1.htm", platform::read_file(PROJECT_SOURCE_DIR "/examples/lc/bertil.htm"));
  ::unlink(dir_.path("leaders.bak").c_str());
  EXPECT_EQ(run(), 1);
  use_example_templates();
  messages_.clear();
  EXPECT_EQ(run(), 0) << messages_;
  EXPECT_NE(platform::read_text_file(dir_.path("changes.txt"))
                .find("\trecord\tDam\tAgent\tPlayer One\t-\t1:11\t-\n"),
            std::string::npos);
}

TEST_F(RunTest, HtmlThatIsAFileIsOneLine) {
  write("html", "not a directory");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_.rfind("Cannot create directory html: ", 0), 0u) << messages_;
}

// An editor that writes a UTF-8 byte order mark must not rename the first player's files.
TEST_F(RunTest, ByteOrderMarkDoesNotBelongToTheFirstPageId) {
  use_example_templates();
  write("roster.txt", "\xEF\xBB\xBFp1\r\nPlayer One\r\nP1\r\n#FFFFFF\r\n---\r\n???\r\n\r\n\r\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(messages_, "");
  EXPECT_NE(platform::read_file(dir_.path("html/roster.htm")).find("Player One"),
            std::string::npos);
}

// Page ids at the length that their files in lc/ allow: a legal id is read and saved like any
// other (its temporary file must fit too), a longer one is refused before anything is written.
TEST_F(RunTest, PageIdsAtTheLengthLimit) {
  use_example_templates();
  const std::string page = platform::read_file(PROJECT_SOURCE_DIR "/examples/lc/bertil.htm");
  ASSERT_FALSE(page.empty());
  for (std::size_t length : {250u, 251u, 252u}) {
    SCOPED_TRACE(length);
    platform::remove_test_dir(dir_.path("lc"));
    platform::remove_test_dir(dir_.path("html"));
    ASSERT_TRUE(platform::ensure_directory(dir_.path("lc")));
    const std::string id(length, 'i');
    write("roster.txt", id + "\nLong Id\nLI\n#FFFFFF\nhttp://x/\n???\n\n\n");
    if (length <= 251) write("lc/" + id + ".htm", page);
    messages_.clear();
    if (length <= 251) {
      EXPECT_EQ(run(), 0);
      EXPECT_EQ(messages_, "");
      EXPECT_NE(platform::read_file(dir_.path("lc/" + id + ".bak")), "");
      EXPECT_NE(platform::read_file(dir_.path("html/stage1.htm")).find("Long Id"),
                std::string::npos);
    } else {
      EXPECT_EQ(run(), 1);
      EXPECT_EQ(messages_.rfind("Error in roster.txt: entry 1 has page id \"" + id +
                                    "\", which is 252 bytes long; ",
                                0),
                0u)
          << messages_;
      EXPECT_FALSE(exists(dir_.path("html")));
    }
  }
}

}  // namespace
}  // namespace rankgen
