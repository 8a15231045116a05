#include "fetchgen/fetch_script.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/atomic_writer.h"
#include "platform/test_dir.h"

namespace fetchgen {
namespace {

using platform::entries;
using platform::read_file;
using platform::write_file;

// "p00", "p01", ...: page ids and names in file order.
std::string numbered_id(std::size_t i) { return (i < 10 ? "p0" : "p") + std::to_string(i); }

// One whole roster entry.
std::string entry(const std::string& id, const std::string& name, const std::string& url) {
  return id + "\n" + name + "\nL\n#fff\n" + url + "\n???\n\n-\n";
}

class FetchScript : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_dir_.root();
    dir_.root = root_;
  }

  std::string path(const std::string& name) const { return dir_.path(name); }

  // Runs the generator; its messages collect in messages_.
  int run() {
    messages_.clear();
    return write_fetch_scripts(dir_, [this](std::string_view text) { messages_ += text; });
  }

  const platform::TestDir test_dir_;
  std::string root_;
  platform::WorkDir dir_;
  std::string messages_;
};

TEST_F(FetchScript, AwkwardAddressesMatchTheGoldenScripts) {
  write_file(path("roster.txt"), read_file(TEST_SOURCE_DIR "/testdata/roster.txt"));
  ASSERT_EQ(run(), 0) << messages_;
  EXPECT_EQ(messages_, "");
  platform::expect_golden(read_file(path("tuk2.bat")), TEST_SOURCE_DIR "/testdata/tuk2.bat");
  if (!kWritesShellScript) {  // Windows: the batch script alone
    EXPECT_EQ(entries(root_), (std::set<std::string>{"roster.txt", "tuk2.bat", "lc"}));
    return;
  }
  platform::expect_golden(read_file(path("tuk2.sh")), TEST_SOURCE_DIR "/testdata/tuk2.sh");
  EXPECT_EQ(entries(root_), (std::set<std::string>{"roster.txt", "tuk2.bat", "tuk2.sh", "lc"}));
#ifndef _WIN32
  mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st;
  ASSERT_EQ(::stat(path("tuk2.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0777u & ~mask);
#endif
}

TEST_F(FetchScript, RosterWithoutAddressesGivesTheBareScripts) {
  for (const std::string& roster :
       {std::string(""), std::string("-1\n"), entry("a", "A", "---") + entry("b", "B", "---")}) {
    write_file(path("roster.txt"), roster);
    ASSERT_EQ(run(), 0) << messages_;
    EXPECT_EQ(read_file(path("tuk2.bat")), "cd lynx\r\ncd ..\r\ntuk3.bat\r\n") << roster;
    EXPECT_EQ(
        read_file(path("tuk2.sh")),
        kWritesShellScript
            ? "#!/bin/sh\n# Written by fetchgen: fetches the players' pages into lc/, up to 8 "
              "at a time, then runs tuk3.sh.\nwait\n./tuk3.sh\n"
            : "")
        << roster;
  }
}

TEST_F(FetchScript, RefusedRosterLeavesTheScriptsAlone) {
  const struct {
    std::string roster;
    std::string message;  // a part of the one message line
  } cases[] = {
      {entry("ok", "Fine", "http://x/") + entry("q", "Quo Te", "http://x/\"&calc"),
       "player \"Quo Te\" (page id \"q\") has page address \"http://x/\"&calc\", which holds a "
       "double quote"},
      {entry("t", "Tab", "http://x/\ty"),
       "player \"Tab\" (page id \"t\") has page address "
       "\"http://x/\\x09y\", which holds a control byte"},
      {entry("d", "Del", "http://x/\x7f"), "which holds a control byte"},
      {entry("o", "Opt", "-dump"),
       "player \"Opt\" (page id \"o\") has page address \"-dump\", "
       "which begins with \"-\""},
      {entry("dotdot", "D", "http://x/") + entry("../x", "X", "http://x/"),
       "entry 2 has page id \"../x\""},
      {entry("a b", "X", "http://x/"), "entry 1 has page id \"a b\""},
      {entry("a&b", "X", "http://x/"), "entry 1 has page id \"a&b\""},
      {entry("a", "A", "http://x/") + "\n", "Error in roster.txt"},
      // Page ids that would leave lc/ or name a device or drive.
      {entry("/etc/x", "X", "http://x/"), "entry 1 has page id \"/etc/x\""},
      {entry("a/b", "X", "http://x/"), "entry 1 has page id \"a/b\""},
      {entry("..", "X", "http://x/"), "entry 1 has page id \"..\""},
      {entry(".", "X", "http://x/"), "entry 1 has page id \".\""},
      {entry("a\\b", "X", "http://x/"), "entry 1 has page id \"a\\b\""},
      {entry("c:x", "X", "http://x/"), "entry 1 has page id \"c:x\""},
      {entry("x$(id)", "X", "http://x/"), "entry 1 has page id \"x$(id)\""},
      // One character past the command interpreter's line limit, counted as written: each byte
      // of 128 and above takes four characters ("%%C8"), a "%" two.
      {entry("l", "Long", std::string(8127, 'a')),
       "player \"Long\" (page id \"l\") has a page address of 8127 bytes, which makes a "
       "tuk2.bat line of 8192 characters, beyond the command interpreter's limit of 8191"},
      {entry("h", "High", std::string(2031, '\xC8') + "abc"), "a tuk2.bat line of 8192 characters"},
      {entry("p", "Pct", std::string(4061, '%') + "abcde"), "a tuk2.bat line of 8192 characters"},
      // Two players would fetch into one file, and the later one would read the other's times.
      {entry("amy", "Amy", "http://x/1") + entry("bo", "Bo", "http://x/2") +
           entry("amy", "Amy Two", "http://x/3"),
       "Error in roster.txt: entries 1 (\"Amy\") and 3 (\"Amy Two\") have the same page id "
       "\"amy\"\n"},
      {entry(std::string(252, 'x'), "Long", "http://x/"), "which is 252 bytes long"},
  };
  for (bool old_scripts : {false, true}) {
    for (const auto& c : cases) {
      test_dir_.clear();
      write_file(path("roster.txt"), c.roster);
      if (old_scripts) {
        write_file(path("tuk2.bat"), "old bat");
        write_file(path("tuk2.sh"), "old sh");
      }
      std::set<std::string> before = entries(root_);
      EXPECT_EQ(run(), 1) << c.roster;
      EXPECT_NE(messages_.find(c.message), std::string::npos) << messages_;
      EXPECT_EQ(messages_.find('\n'), messages_.size() - 1) << messages_;
      EXPECT_EQ(entries(root_), before) << c.roster;
      if (old_scripts) {
        EXPECT_EQ(read_file(path("tuk2.bat")), "old bat");
        EXPECT_EQ(read_file(path("tuk2.sh")), "old sh");
      }
    }
  }
}

// "lynx -source -connect_timeout=30 -read_timeout=60 "" >..\lc\l.htm" takes 65 characters
// around the address.
TEST_F(FetchScript, LineAtTheInterpretersLimitIsWritten) {
  for (const std::string& url : {std::string(8126, 'a'), std::string(2031, '\xC8') + "ab"}) {
    write_file(path("roster.txt"), entry("l", "Long", url));
    ASSERT_EQ(run(), 0) << messages_;
    const std::string script = read_file(path("tuk2.bat"));
    const std::size_t start = script.find("lynx -source");
    EXPECT_EQ(script.find("\r\n", start) - start, 8191u);
  }
}

TEST_F(FetchScript, MissingRosterIsAnError) {
  EXPECT_EQ(run(), 1);
  EXPECT_NE(messages_.find("roster.txt"), std::string::npos) << messages_;
  EXPECT_EQ(entries(root_), std::set<std::string>{});
}

TEST_F(FetchScript, ScriptThatCannotBeWrittenIsNamed) {
  write_file(path("roster.txt"), entry("a", "A", "http://x/"));
  // A directory in the place of the batch script: neither script changes.
  ASSERT_TRUE(platform::ensure_directory(path("tuk2.bat")));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_.rfind("Cannot write tuk2.bat: ", 0), 0u) << messages_;
  EXPECT_EQ(messages_.find('\n'), messages_.size() - 1) << messages_;
  EXPECT_EQ(entries(root_), (std::set<std::string>{"roster.txt", "tuk2.bat", "lc"}));

  ASSERT_TRUE(std::filesystem::remove(path("tuk2.bat")));
  if (!kWritesShellScript) return;
  ASSERT_TRUE(platform::ensure_directory(path("tuk2.sh")));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_.rfind("Cannot write tuk2.sh: ", 0), 0u) << messages_;
  EXPECT_EQ(entries(root_), (std::set<std::string>{"roster.txt", "tuk2.sh", "lc"}));
}

// Both scripts have lynx write into lc/, so fetchgen makes it; where it cannot, no script is
// written, since every fetch would fail.
TEST_F(FetchScript, MakesThePageFolder) {
  write_file(path("roster.txt"), entry("a", "A", "http://x/"));
  ASSERT_EQ(run(), 0) << messages_;
  EXPECT_EQ(entries(path("lc")), std::set<std::string>{});
  write_file(path("lc/a.htm"), "kept");
  ASSERT_EQ(run(), 0) << messages_;
  EXPECT_EQ(read_file(path("lc/a.htm")), "kept");

  test_dir_.clear();
  write_file(path("roster.txt"), entry("a", "A", "http://x/"));
  write_file(path("lc"), "a file");
  write_file(path("tuk2.sh"), "old sh");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_, "Cannot create directory lc: Not a directory\n");
  EXPECT_EQ(entries(root_), (std::set<std::string>{"roster.txt", "lc", "tuk2.sh"}));
  EXPECT_EQ(read_file(path("tuk2.sh")), "old sh");
}

// The temporaries of a fetchgen that was killed while it wrote are cleared by the next run; those
// of a running writer and files that only look alike stay.
TEST_F(FetchScript, ClearsTheTemporariesOfKilledRuns) {
  write_file(path("roster.txt"), entry("a", "A", "http://x/"));
  const std::int64_t dead = 2147483646;  // far above any pid the kernel hands out
  const std::set<std::string> stale = {platform::temporary_name(dead, 0),
                                       platform::temporary_name(dead, 17)};
  const std::set<std::string> kept = {platform::temporary_name(platform::current_process_id(), 3),
                                      ".tmp-" + std::to_string(dead) + "-0",
                                      ".tuk2.bat.tmp-" + std::to_string(dead) + "-0",
                                      ".notes.tmp-2024-12", ".tmp-keep"};
  for (const std::string& name : stale) write_file(path(name), "stale");
  for (const std::string& name : kept) write_file(path(name), "keep");
  ASSERT_EQ(run(), 0) << messages_;
  std::set<std::string> want = kept;
  want.insert({"roster.txt", "tuk2.bat", "lc"});
  if (kWritesShellScript) want.insert("tuk2.sh");
  EXPECT_EQ(entries(root_), want);
}

// The shell script, run with a stand-in lynx that writes its arguments as the page: every address
// must reach lynx as it stands in the roster, with the time limits before it, nothing in one may
// run a command or redirect output, and tuk3.sh runs once every fetch has ended.
TEST_F(FetchScript, ShellScriptPassesEveryAddressUnchanged) {
  if (!kWritesShellScript) {
    GTEST_SKIP() << platform::kNotOnThisSystem
                 << "runs tuk2.sh, which needs a POSIX shell (tuk2.bat is run under the Windows "
                    "command interpreter by the whole-job test)";
  }
  const std::vector<std::string> addresses = {"http://example.org/a%20b?x=1&y=2",
                                              "%",
                                              "%PATH%",
                                              "100%",
                                              "a&b",
                                              "a|b",
                                              "a>b",
                                              "<in",
                                              "^",
                                              "!",
                                              "!HOME!",
                                              "$(touch pwned)",
                                              "`touch pwned`",
                                              "'",
                                              "''",
                                              "it's",
                                              "a'\\''b",
                                              "$HOME",
                                              "${HOME}",
                                              "a  b",
                                              "*",
                                              "~",
                                              "~/x",
                                              "a;touch pwned",
                                              "\\",
                                              "#x",
                                              "x #y",
                                              "\xC8",
                                              "",
                                              " ---"};
  std::string roster;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    roster += entry(numbered_id(i), numbered_id(i), addresses[i]);
  }
  // Page ids that are plain file names however odd they look: each page lands in lc/ by its name.
  // The longest id whose files fit a name of 255 bytes, too.
  const std::vector<std::string> odd_ids = {"a..b", "-x",       "x.",
                                            "_",    "\xC8\xE9", std::string(251, 'L')};
  for (std::size_t i = 0; i < odd_ids.size(); ++i) {
    // Named to come after the numbered players, in list order.
    roster += entry(odd_ids[i], "q" + std::to_string(i), "http://odd/" + odd_ids[i]);
  }
  roster += entry("nopage", "nopage", "---");
  // A fetch that lynx gives up on half way: what lynx wrote must not stay to be read as a page.
  roster += entry("gave_up", "r", "http://gives-up/");
  write_file(path("roster.txt"), roster);
  ASSERT_EQ(run(), 0) << messages_;

  const platform::TestDir bin_dir("_bin");
  const std::string& bin = bin_dir.root();
  // The stand-in's page is its arguments, one per line. It takes a moment, so that a hand-over
  // that did not wait for every fetch would find pages missing. On the address of "gave_up" it
  // fails after writing, as lynx does when a time limit runs out.
  write_file(bin + "/lynx",
             "#!/bin/sh\nsleep 0.1\nprintf '%s\\n' \"$@\"\n"
             "[ \"$4\" != http://gives-up/ ]\n");
  // tuk3.sh keeps a copy of lc/ as it finds it.
  write_file(path("tuk3.sh"), "#!/bin/sh\ncp -R lc '" + bin + "/seen_by_tuk3'\n");
  ASSERT_EQ(::chmod((bin + "/lynx").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(path("tuk3.sh").c_str(), 0755), 0);

  std::string command = "cd '" + root_ + "' && PATH='" + bin + "':\"$PATH\" /bin/sh tuk2.sh";
  ASSERT_EQ(std::system(command.c_str()), 0);

  std::map<std::string, std::string> want;  // page file: the address lynx was given
  for (std::size_t i = 0; i < addresses.size(); ++i) want[numbered_id(i) + ".htm"] = addresses[i];
  for (const std::string& id : odd_ids) want[id + ".htm"] = "http://odd/" + id;
  std::set<std::string> want_pages;
  for (const auto& [page, address] : want) {
    want_pages.insert(page);
    const std::string args = "-source\n-connect_timeout=30\n-read_timeout=60\n" + address + "\n";
    EXPECT_EQ(read_file(path("lc/") + page), args) << address;
    EXPECT_EQ(read_file(bin + "/seen_by_tuk3/" + page), args) << address;
  }
  want_pages.insert("gave_up.htm");
  EXPECT_EQ(read_file(path("lc/gave_up.htm")), "");
  EXPECT_EQ(read_file(bin + "/seen_by_tuk3/gave_up.htm"), "");
  EXPECT_EQ(entries(path("lc")), want_pages);
  EXPECT_EQ(entries(bin + "/seen_by_tuk3"), want_pages);
  EXPECT_EQ(entries(root_),
            (std::set<std::string>{"roster.txt", "tuk2.bat", "tuk2.sh", "tuk3.sh", "lc"}));
  EXPECT_EQ(entries(bin), (std::set<std::string>{"lynx", "seen_by_tuk3"}));
  // The fetches run in eight lanes in the background.
  std::string script = read_file(path("tuk2.sh"));
  std::size_t lanes = 0;
  for (std::size_t at = 0; (at = script.find("\n(\n", at)) != std::string::npos; ++at) ++lanes;
  EXPECT_EQ(lanes, 8u);
}

// Runs the program in `dir` with `args` through the system's command interpreter; returns its
// exit status and sets *out to its output (read as text: line ends as a line feed).
int run_program(const std::string& dir, const std::string& args, std::string* out) {
  return platform::run_program_in(dir, TESTED_PROGRAM, args, out);
}

TEST_F(FetchScript, CommandLine) {
  write_file(path("roster.txt"), entry("a", "A", "http://x/"));
  std::string out;
  EXPECT_EQ(run_program(root_, "--version", &out), 0);
  EXPECT_EQ(out, "fetchgen " RANKGEN_VERSION "\n");
  EXPECT_EQ(run_program(root_, "--help", &out), 0);
  EXPECT_NE(out.find("roster.txt"), std::string::npos) << out;
  EXPECT_NE(out.find("tuk2.bat"), std::string::npos) << out;
  for (const char* args : {"-x", "roster.txt", "--help --version", "--Help", "''"}) {
    EXPECT_EQ(run_program(root_, args, &out), 2) << args;
    EXPECT_EQ(out, "Usage: fetchgen [--help | --version]\n") << args;
  }
  EXPECT_EQ(entries(root_), std::set<std::string>{"roster.txt"});

  EXPECT_EQ(run_program(root_, "", &out), 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(read_file(path("tuk2.bat")),
            "cd lynx\r\nlynx -source -connect_timeout=30 -read_timeout=60 \"http://x/\" "
            ">..\\lc\\a.htm\r\n"
            "cd ..\r\ntuk3.bat\r\n");
}

}  // namespace
}  // namespace fetchgen
