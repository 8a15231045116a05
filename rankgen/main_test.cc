// rankgen's command line, on the program itself: --help and --version print and end it, --check
// reports without writing, and any other argument ends it with status 2 and the usage line before
// anything is read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/test_dir.h"

namespace {

// Runs the program in `dir` with `args`; returns its exit status and sets *out to its output.
int run_program(const std::string& dir, const std::string& args, std::string* out) {
  return platform::run_program_in(dir, TESTED_PROGRAM, args, out);
}

TEST(RankgenCommandLine, OnlyARunWithoutArgumentsTouchesTheFolder) {
  const platform::TestDir dir;
  // A whole community: a run would write html/ and the saved times.
  std::filesystem::copy(PROJECT_SOURCE_DIR "/examples", dir.root(),
                        std::filesystem::copy_options::recursive);
  const std::set<std::string> files = platform::entries(dir.root());
  const std::set<std::string> pages = platform::entries(dir.path("lc"));
  ASSERT_EQ(files.count("html"), 0u);

  std::string out;
  EXPECT_EQ(run_program(dir.root(), "--version", &out), 0);
  EXPECT_EQ(out, "rankgen " RANKGEN_VERSION "\n");
  EXPECT_EQ(run_program(dir.root(), "--help", &out), 0);
  EXPECT_EQ(out.rfind("Usage: rankgen [--check | --init | --help | --version]\n", 0), 0u) << out;
  EXPECT_NE(out.find("roster.txt"), std::string::npos) << out;
  EXPECT_NE(out.find("Exit status"), std::string::npos) << out;
  EXPECT_NE(out.find("--check"), std::string::npos) << out;
  for (const char* args : {"-x", "roster.txt", "--help --version", "--Help", "''",
                           "--check --check", "--check x", "--init --check", "--init x"}) {
    EXPECT_EQ(run_program(dir.root(), args, &out), 2) << args;
    EXPECT_EQ(out, "Usage: rankgen [--check | --init | --help | --version]\n") << args;
  }
  EXPECT_EQ(platform::entries(dir.root()), files);
  EXPECT_EQ(platform::entries(dir.path("lc")), pages);

  EXPECT_EQ(run_program(dir.root(), "", &out), 0) << out;
  EXPECT_EQ(platform::entries(dir.root()).count("html"), 1u);
}

// Every file and folder below `dir`, hidden ones included, with its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    files[entry.path().string()] =
        entry.is_directory() ? "<folder>" : platform::read_file(entry.path().string());
  }
  return files;
}

TEST(RankgenCommandLine, CheckReportsAndWritesNothing) {
  const platform::TestDir dir;
  std::filesystem::copy(PROJECT_SOURCE_DIR "/examples", dir.root(),
                        std::filesystem::copy_options::recursive);
  const auto before = snapshot(dir.root());
  std::string out;
  // The example has pages that FAIL.
  EXPECT_EQ(run_program(dir.root(), "--check", &out), 1) << out;
  EXPECT_NE(out.find("\nFAILED Tomas: " + platform::native_path("lc/tomas.htm") + ":10: "),
            std::string::npos)
      << out;
  EXPECT_EQ(snapshot(dir.root()), before);

  // After a run has written the site and the saved times, --check still changes nothing.
  ASSERT_EQ(run_program(dir.root(), "", &out), 0) << out;
  const auto after_run = snapshot(dir.root());
  EXPECT_EQ(run_program(dir.root(), "--check", &out), 1) << out;
  EXPECT_EQ(snapshot(dir.root()), after_run);
}

}  // namespace
