// For tests only: a fresh, empty folder per test case, owned by an object that removes it, and the
// few file helpers the tests share. ctest runs the cases of one program in parallel processes, so
// every case needs folders and files of its own; none may outlive its test.
#ifndef PLATFORM_TEST_DIR_H_
#define PLATFORM_TEST_DIR_H_

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_names.h"
#include "platform/system.h"

namespace platform {

/// The start of the reason of a test skipped because the system it runs on cannot stage what it
/// tests (a Windows-only behaviour on POSIX, a named pipe on Windows):
/// GTEST_SKIP() << kNotOnThisSystem << "why". Under CI every other skip fails the run.
inline constexpr char kNotOnThisSystem[] = "not on this system: ";

/// Removes `dir` and everything below it. Folders a test made read-only are made writable
/// first, so that their entries can go too. Errors are ignored: it is only tidying up.
inline void remove_test_dir(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    if (it->symlink_status(ec).type() == fs::file_type::directory) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::remove_all(dir, ec);
}

/// A fresh, empty folder named after the running test, `tag` and the process, in gtest's
/// temporary directory; removed with all it holds when the owner goes. Not copyable.
class TestDir {
 public:
  explicit TestDir(const std::string& tag = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + tag + "_" +
                       std::to_string(current_process_id());
    for (char& c : name) {
      if (c == '/') c = '_';  // parameterised tests have slashes in their names
    }
    root_ = ::testing::TempDir() + "rankgen_" + name;
    remove_test_dir(root_);
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::create_directories(root_, ec)) << root_ << ": " << ec.message();
  }
  ~TestDir() { remove_test_dir(root_); }
  /// Empties the folder, for a test that runs several cases in it.
  void clear() const {
    remove_test_dir(root_);
    std::filesystem::create_directories(root_);
  }
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;

  /// The folder's path, without a trailing "/".
  const std::string& root() const { return root_; }
  /// `name` (may hold "/") inside the folder.
  std::string path(std::string_view name) const { return join_path(root_, name); }
  /// The folder as a working directory for the programs' units.
  WorkDir work_dir() const { return WorkDir{root_}; }

 private:
  std::string root_;
};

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

/// `path` written with the system's own separator: messages name files the way the system joins
/// them ("html/roster.htm" on POSIX, "html\roster.htm" on Windows).
inline std::string native_path(std::string path) {
  for (char& c : path) {
    if (c == '/') c = kPathSeparators.front();
  }
  return path;
}

/// Writes `text` to `path` as it stands.
inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

/// The names in folder `dir`, hidden ones (temporary files) included; empty when it cannot be
/// read.
inline std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.insert(it->path().filename().string());
  }
  return names;
}

/// Compares `actual` with the golden file `golden_path`. With RANKGEN_UPDATE_GOLDEN set (not
/// empty) in the environment the golden file is rewritten with `actual` instead; review the
/// difference before keeping it. tests/example_site_golden_test.sh reads the same switch.
inline void expect_golden(const std::string& actual, const std::string& golden_path) {
  const char* update = std::getenv("RANKGEN_UPDATE_GOLDEN");
  if (update != nullptr && *update != '\0') write_file(golden_path, actual);
  EXPECT_EQ(actual, read_file(golden_path)) << "against " << golden_path;
}

/// Runs `command` with the system's command interpreter (the shell; cmd on Windows) in folder
/// `dir`; returns its exit status (-1 when it did not exit) and sets *out to what it wrote on
/// standard output, read as text (line ends as a line feed).
inline int run_in(const std::string& dir, const std::string& command, std::string* out) {
#ifdef _WIN32
  const std::string line = "cd /d \"" + dir + "\" && " + command;
  FILE* pipe = ::_popen(line.c_str(), "r");
#else
  const std::string line = "cd '" + dir + "' && " + command;
  FILE* pipe = ::popen(line.c_str(), "r");
#endif
  if (pipe == nullptr) return -1;
  out->clear();
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out->append(buf, n);
#ifdef _WIN32
  return ::_pclose(pipe);
#else
  int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

/// Runs `program` with the arguments `args` (as the command interpreter reads them) in folder
/// `dir`, as run_in does.
inline int run_program_in(const std::string& dir, const std::string& program,
                          const std::string& args, std::string* out) {
  const std::string path = std::filesystem::absolute(program).make_preferred().string();
  const char quote = kIsWindows ? '"' : '\'';
  return run_in(dir, quote + path + quote + " " + args, out);
}

}  // namespace platform

#endif  // PLATFORM_TEST_DIR_H_
