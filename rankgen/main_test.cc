// rankgen's command line, on the program itself: --help and --version print and end it, and any
// other argument ends it with status 2 and the usage line before anything is read or written.
#include <gtest/gtest.h>

#include <filesystem>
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
  EXPECT_EQ(out.rfind("Usage: rankgen [--help | --version]\n", 0), 0u) << out;
  EXPECT_NE(out.find("roster.txt"), std::string::npos) << out;
  EXPECT_NE(out.find("Exit status"), std::string::npos) << out;
  for (const char* args : {"-x", "roster.txt", "--help --version", "--Help", "''"}) {
    EXPECT_EQ(run_program(dir.root(), args, &out), 2) << args;
    EXPECT_EQ(out, "Usage: rankgen [--help | --version]\n") << args;
  }
  EXPECT_EQ(platform::entries(dir.root()), files);
  EXPECT_EQ(platform::entries(dir.path("lc")), pages);

  EXPECT_EQ(run_program(dir.root(), "", &out), 0) << out;
  EXPECT_EQ(platform::entries(dir.root()).count("html"), 1u);
}

}  // namespace
