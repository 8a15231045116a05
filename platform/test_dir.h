// For tests only: a fresh, empty folder per test case. ctest runs the cases of one program in
// parallel processes, so every case needs folders and files of its own.
#ifndef PLATFORM_TEST_DIR_H_
#define PLATFORM_TEST_DIR_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/system.h"

namespace platform {

/// Removes `dir` with everything in it, then creates it empty.
inline void make_empty_dir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  EXPECT_FALSE(ec) << dir << ": " << ec.message();
  EXPECT_TRUE(std::filesystem::create_directories(dir, ec)) << dir << ": " << ec.message();
}

/// Creates (emptying it first) a folder named after the running test and `tag`; returns its path.
inline std::string fresh_test_dir(const std::string& tag = "") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name() + tag + "_" +
                     std::to_string(current_process_id());
  for (char& c : name) {
    if (c == '/') c = '_';  // parameterised tests have slashes in their names
  }
  std::string dir = ::testing::TempDir() + "rankgen_" + name;
  make_empty_dir(dir);
  return dir;
}

/// `path` written with the system's own separator: messages name files the way the system joins
/// them ("html/roster.htm" on POSIX, "html\roster.htm" on Windows).
inline std::string native_path(std::string path) {
  for (char& c : path) {
    if (c == '/') c = kPathSeparators.front();
  }
  return path;
}

/// The whole content of a file ("" when it cannot be read).
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// `text` with the system's own line ends (a line feed on POSIX, CR LF on Windows): what a writer
/// puts on disk for it.
inline std::string native_lines(const std::string& text) {
  if (!kCrLfLineEnds) return text;
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

/// The text of a file that the system wrote with its own line ends, each given back as a line
/// feed. A line end of the other kind fails the test.
inline std::string read_text_file(const std::string& path) {
  const std::string raw = read_file(path);
  if (!kCrLfLineEnds) return raw;
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      ++i;
    } else {
      EXPECT_NE(raw[i], '\n') << path << ": a line feed without carriage return at byte " << i;
    }
    text += raw[i];
  }
  return text;
}

/// Writes `text` to `path` as it stands.
inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace platform

#endif  // PLATFORM_TEST_DIR_H_
