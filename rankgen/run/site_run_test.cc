#include <dirent.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "rankgen/pages/page_test_support.h"
#include "rankgen/run/run.h"

namespace rankgen {
namespace {

// A working folder for a whole run: a roster of three players without pages, their saved times,
// every template, and a previous version of every page.
class RankingPagesRunTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    platform::write_file(dir_.path("roster.bak"), "&&&***|***|***|***\n&&&");
    std::string roster;
    ASSERT_TRUE(platform::ensure_directory(dir_.path("lc")));
    for (const char* id : {"ann", "bea", "cal"}) {
      roster += std::string(id) + "\n" + id + "\n" + id + "\n#FFFFFF\n---\n???\n\n\n";
      std::string saved;
      for (int s = 1; s <= roster::kStageCount; ++s) {
        saved += (s < 10 ? " " : "") + std::to_string(s) + ". " + std::to_string(60 + id[0]) +
                 " 1200 " + std::to_string(50 + s) + "\n";
      }
      platform::write_file(dir_.path(platform::saved_times_name(id)), saved);
    }
    platform::write_file(dir_.path("roster.txt"), roster + "-1\n");
    for (const std::string& name : page_names()) {
      platform::write_file(dir_.path(name), "previous " + name);
    }
  }
  static std::vector<std::string> page_names() {
    std::vector<std::string> names = {platform::roster_page_name()};
    for (int s = 1; s <= roster::kStageCount; ++s) names.push_back(platform::stage_page_name(s));
    for (int d = 1; d <= roster::kDifficultyCount; ++d) {
      names.push_back(platform::difficulty_points_page_name(d));
      names.push_back(platform::difficulty_time_page_name(d));
    }
    names.push_back(platform::elite_page_name());
    names.push_back(platform::second_elite_page_name());
    names.push_back(platform::leaders_page_name());
    return names;
  }
#ifndef _WIN32
  // Permissions do not bind the superuser, so as root the run is made in a child process by the
  // unprivileged user 65534, who is given the folder; its messages come back through a pipe.
  int run_unprivileged() {
    constexpr uid_t kNobody = 65534;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.root)) {
      EXPECT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }
    EXPECT_EQ(::chown(dir_.root.c_str(), kNobody, kNobody), 0);
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe_ends[0]);
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(99);
      const int status = run();
      const bool sent = ::write(pipe_ends[1], messages_.data(), messages_.size()) ==
                        static_cast<ssize_t>(messages_.size());
      ::_exit(sent ? status : 98);
    }
    ::close(pipe_ends[1]);
    char block[4096];
    for (ssize_t n; (n = ::read(pipe_ends[0], block, sizeof block)) > 0;)
      messages_.append(block, n);
    ::close(pipe_ends[0]);
    int wait_status = 0;
    if (child < 0 || ::waitpid(child, &wait_status, 0) != child || !WIFEXITED(wait_status))
      return -1;
    return WEXITSTATUS(wait_status);
  }
#endif
  int run() {
    RunOptions options;
    options.dir = dir_;
    options.messages = [this](std::string_view text) { messages_ += text; };
    options.clock = clock_;
    return run_rankgen(options);
  }
  // Every page of the site is new and whole (it ends with the template's last line), or every
  // page keeps its previous version; no temporary file is left either way.
  void expect_site(bool replaced) {
    for (const std::string& name : page_names()) {
      const std::string text = page(name);
      if (!replaced) {
        EXPECT_EQ(text, "previous " + name) << name;
      } else if (name == platform::roster_page_name()) {
        EXPECT_EQ(text, "#FFFFFF|ann|---|???\n#FFFFFF|bea|---|???\n#FFFFFF|cal|---|???\n");
      } else {
        EXPECT_TRUE(text.ends_with("<p>June 7, 2024 3:04 PM</p>\n")) << name << ": " << text;
      }
    }
    DIR* html = ::opendir(dir_.path("html").c_str());
    ASSERT_NE(html, nullptr);
    while (const dirent* entry = ::readdir(html)) {
      EXPECT_EQ(std::string(entry->d_name).find(".tmp-"), std::string::npos) << entry->d_name;
    }
    ::closedir(html);
  }
  std::string messages_;
};

TEST_F(RankingPagesRunTest, CompleteRunReplacesEveryPage) {
  EXPECT_EQ(run(), 0) << messages_;
  EXPECT_EQ(messages_, "");
  expect_site(true);
}

// The pages are put in place only once the whole site is complete, so a run that stops on any
// page leaves every page as it was.
TEST_F(RankingPagesRunTest, TemplateShortOfPointsLeavesTheWholeSiteAsItWas) {
  struct Case {
    std::string_view template_name;
    std::string text, message;
  };
  const Case cases[] = {
      {platform::kStageTemplate, "<h1>***</h1>***\n",
       "too few substitution points (\"***\") for " + platform::native_path("html/stage1.htm") +
           "; the page was not written"},
      {platform::kDifficultyTemplate, "&&&***|***|***&&&\n",
       "too few substitution points (\"***\") for " + platform::native_path("html/diffp-1.htm") +
           "; the page was not written"},
      {platform::kLeadersTemplate, "***\n",
       "too few substitution points (\"***\") for " + platform::native_path("html/leaders.htm") +
           "; the page was not written"},
      // A row section never closed is played once, so the points of the later rows are missing
      // although the section holds every point of a row: the marker is named, not the points.
      {platform::kRosterTemplate, "<table>\n&&&***|***|***|***\n</table>\n",
       "an unpaired row marker (\"&&&\") at line 2: its row section never ends; the page " +
           platform::native_path("html/roster.htm") + " was not written"},
      // Only the last of several sections is unpaired.
      {platform::kStageTemplate, "&&&<h1>***</h1>&&&\n&&&***\n***&&&***\n<p>&&&***\n",
       "an unpaired row marker (\"&&&\") at line 4: its row section never ends; the page " +
           platform::native_path("html/stage1.htm") + " was not written"},
  };
  for (const Case& c : cases) {
    SetUp();
    platform::write_file(dir_.path(c.template_name), c.text);
    EXPECT_EQ(run(), 1) << c.template_name;
    EXPECT_EQ(messages_, "Template " + std::string(c.template_name) + " has " + c.message + "\n");
    expect_site(false);
    messages_.clear();
  }
}

TEST_F(RankingPagesRunTest, MissingTemplateIsOneLine) {
  std::filesystem::remove(dir_.path("elite2.bak"));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_, "Cannot read template elite2.bak: No such file or directory\n");
  expect_site(false);
}

TEST_F(RankingPagesRunTest, PageThatCannotBeWrittenIsOneLine) {
  // A folder in the page's place cannot be replaced by the new page.
  std::filesystem::remove(dir_.path("html/elite.htm"));
  ASSERT_TRUE(platform::ensure_directory(dir_.path("html/elite.htm")));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_,
            "Cannot write page " + platform::native_path("html/elite.htm") + ": Is a directory\n");
  std::filesystem::remove(dir_.path("html/elite.htm"));
  platform::write_file(dir_.path("html/elite.htm"),
                       "previous " + platform::native_path("html/elite.htm"));
  expect_site(false);
}

TEST_F(RankingPagesRunTest, ReadOnlyHtmlFolderIsOneLine) {
#ifdef _WIN32
  GTEST_SKIP() << platform::kNotOnThisSystem
               << "a folder that may not be written needs POSIX permissions: the read-only flag "
                  "of a Windows folder does not keep files out of it";
#else
  ASSERT_EQ(::chmod(dir_.path("html").c_str(), 0555), 0);
  const int status = ::geteuid() == 0 ? run_unprivileged() : run();
  ::chmod(dir_.path("html").c_str(), 0755);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(messages_.rfind("Cannot create page html/", 0), 0u) << messages_;
  EXPECT_EQ(messages_.find('\n'), messages_.size() - 1) << messages_;
#endif
}

}  // namespace
}  // namespace rankgen
