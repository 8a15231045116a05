// For the whole-run tests only: a copy of the example community in a folder of the test's own,
// removed again after the test, and snapshots of a folder's files with their bytes.
#ifndef RANKGEN_RUN_RUN_TEST_SUPPORT_H_
#define RANKGEN_RUN_RUN_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "platform/file_names.h"
#include "platform/messages.h"
#include "platform/test_dir.h"
#include "rankgen/pages/page_test_support.h"
#include "rankgen/run/run.h"

namespace rankgen {

/// Every file under `dir` (hidden ones too) by its path relative to `dir`, with its bytes; a
/// folder is listed with the bytes "<folder>".
inline std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(dir)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = std::filesystem::relative(entry.path(), dir).string();
    files[name] = entry.is_directory() ? "<folder>" : platform::read_file(entry.path().string());
  }
  return files;
}

/// `text` without the "&&&" that closes its last row section; *line is set to the line (from 1)
/// of the marker that opens that section.
inline std::string without_last_closing_marker(std::string text, int* line) {
  const std::size_t closing = text.rfind("&&&");
  const std::size_t opening = text.rfind("&&&", closing - 1);
  *line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + opening, '\n'));
  return text.erase(closing, 3);
}

class ExampleCommunityTest : public ::testing::Test {
 protected:
  /// Makes the folder a fresh copy of examples/ (again, for a test of several cases).
  void SetUp() override {
    test_dir_.clear();
    std::filesystem::copy(PROJECT_SOURCE_DIR "/examples", dir_.root,
                          std::filesystem::copy_options::recursive);
  }

  /// A run in the folder, its messages collected, its pages dated June 7, 2024 3:04 PM or, with
  /// `later`, a day later (so that a page written again differs from the earlier one).
  RunOptions options(bool later = false) {
    RunOptions options;
    options.dir = dir_;
    options.messages = [this](std::string_view text) { messages_ += text; };
    options.clock = [later] {
      std::tm t = fixed_clock()();
      t.tm_mday += later ? 1 : 0;
      return t;
    };
    return options;
  }
  std::string path(const std::string& name) const { return dir_.path(name); }
  /// The last line of the messages, without its line feed.
  std::string last_message() const {
    std::string_view text = messages_;
    if (text.ends_with('\n')) text.remove_suffix(1);
    return std::string(text.substr(text.rfind('\n') + 1));
  }

  const platform::TestDir test_dir_;
  const platform::WorkDir dir_ = test_dir_.work_dir();
  std::string messages_;
};

}  // namespace rankgen

#endif  // RANKGEN_RUN_RUN_TEST_SUPPORT_H_
