#include <dirent.h>
#ifndef _WIN32
#include <sys/stat.h>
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
    std::vector<std::string> names;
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
  int run() {
    RunOptions options;
    options.dir = dir_;
    options.messages = [this](std::string_view text) { messages_ += text; };
    options.clock = clock_;
    return run_rankgen(options);
  }
  // Every page before `failed` is new and whole (it ends with the template's last line), that
  // page and all after it keep their previous version, and no temporary file is left.
  void expect_pages_whole_up_to(const std::string& failed) {
    bool before = true;
    for (const std::string& name : page_names()) {
      if (name == platform::native_path(failed)) before = false;
      const std::string text = page(name);
      if (before) {
        EXPECT_TRUE(text.ends_with("<p>June 7, 2024 3:04 PM</p>\n")) << name << ": " << text;
      } else {
        EXPECT_EQ(text, "previous " + name) << name;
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
  expect_pages_whole_up_to("");
}

TEST_F(RankingPagesRunTest, TemplateShortOfPointsStopsTheRunAtThatPage) {
  struct Case {
    std::string_view template_name;
    std::string text, page;
  };
  const Case cases[] = {
      {platform::kStageTemplate, "<h1>***</h1>***\n", "html/stage1.htm"},
      {platform::kDifficultyTemplate, "&&&***|***|***&&&\n", "html/diffp-1.htm"},
      {platform::kLeadersTemplate, "***\n", "html/leaders.htm"},
  };
  for (const Case& c : cases) {
    SetUp();
    platform::write_file(dir_.path(c.template_name), c.text);
    EXPECT_EQ(run(), 1) << c.template_name;
    EXPECT_EQ(messages_, "Template " + std::string(c.template_name) +
                             " has too few substitution points (\"***\") for " +
                             platform::native_path(c.page) + "; the page was not written\n");
    expect_pages_whole_up_to(c.page);
    messages_.clear();
  }
}

TEST_F(RankingPagesRunTest, MissingTemplateIsOneLine) {
  std::filesystem::remove(dir_.path("elite2.bak"));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(messages_, "Cannot read template elite2.bak: No such file or directory\n");
  expect_pages_whole_up_to("html/elite2.htm");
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
  expect_pages_whole_up_to("html/elite.htm");
}

TEST_F(RankingPagesRunTest, ReadOnlyHtmlFolderIsOneLine) {
#ifdef _WIN32
  GTEST_SKIP() << "a folder that may not be written needs POSIX permissions: the read-only flag "
                  "of a Windows folder does not keep files out of it";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ASSERT_EQ(::chmod(dir_.path("html").c_str(), 0555), 0);
  const int status = run();
  ::chmod(dir_.path("html").c_str(), 0755);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(messages_.rfind("Cannot create page html/", 0), 0u) << messages_;
  EXPECT_EQ(messages_.find('\n'), messages_.size() - 1) << messages_;
#endif
}

}  // namespace
}  // namespace rankgen
