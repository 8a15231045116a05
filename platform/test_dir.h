// For tests only: a fresh, empty folder per test case. ctest runs the cases of one program in
// parallel processes, so every case needs folders and files of its own.
#ifndef PLATFORM_TEST_DIR_H_
#define PLATFORM_TEST_DIR_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

/// Creates (emptying it first) a folder named after the running test and `tag`; returns its path.
inline std::string fresh_test_dir(const std::string& tag = "") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name() + tag + "_" +
                     std::to_string(::getpid());
  for (char& c : name) {
    if (c == '/') c = '_';  // parameterised tests have slashes in their names
  }
  std::string dir = ::testing::TempDir() + "rankgen_" + name;
  std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return dir;
}

/// The whole content of a file ("" when it cannot be read).
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Writes `text` to `path` as it stands.
inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace platform

#endif  // PLATFORM_TEST_DIR_H_
