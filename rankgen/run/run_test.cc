#include "rankgen/run/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
    dir_.root = platform::fresh_test_dir();
    std::filesystem::create_directories(dir_.path("lc"));
    write("roster.txt", "p1\nPlayer One\nP1\n#FFFFFF\n---\n???\n\n\n-1\n");
    write("roster.bak", "&&&<p>***|***|***|***</p>\n&&&");
    write("lc/p1.bak", "");
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.path(name), std::ios::binary) << text;
  }
  int run() {
    RunOptions options;
    options.dir = dir_;
    options.messages = [this](std::string_view text) { messages_ += text; };
    return run_rankgen(options);
  }
  platform::WorkDir dir_;
  std::string messages_;
};

TEST_F(RunTest, RosterFaultsStopBeforeAnythingIsWritten) {
  struct Case {
    std::string roster, message;
  };
  const Case cases[] = {
      {"\n", "Error in roster.txt\n"},
      {"p1\nA\n\n\n\n\n\n\n\nB\n", "Error in roster.txt\n"},
  };
  for (const Case& c : cases) {
    write("roster.txt", c.roster);
    messages_.clear();
    EXPECT_EQ(run(), 1) << c.roster;
    EXPECT_EQ(messages_, c.message) << c.roster;
    EXPECT_FALSE(exists(dir_.path("html"))) << c.roster;
  }
  std::filesystem::remove(dir_.path("roster.txt"));
  messages_.clear();
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_.rfind("Cannot read roster.txt: ", 0), 0u) << messages_;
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
  std::filesystem::create_directories(dir_.path("html"));
  write("html/roster.htm", "previous");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_, "Template roster.bak has too few substitution points (\"***\") for " +
                           platform::native_path("html/roster.htm") +
                           "; "
                           "the page was not written\n");
  EXPECT_EQ(platform::read_file(dir_.path("html/roster.htm")), "previous");
}

TEST_F(RunTest, HtmlThatIsAFileIsOneLine) {
  write("html", "not a directory");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_.rfind("Cannot create directory html: ", 0), 0u) << messages_;
}

}  // namespace
}  // namespace rankgen
