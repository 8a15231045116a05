// Whole runs on a copy of the example community whose templates are broken after a complete run:
// the site is published as a whole or not at all.
#include <chrono>
#include <filesystem>
#include <string>

#include "rankgen/run/run.h"
#include "rankgen/run/run_test_support.h"

namespace rankgen {
namespace {

class PublishedWholeTest : public ExampleCommunityTest {};

// The static folder is published byte for byte; a published copy that holds its bytes already is
// left alone (its old write time stays), and one whose source changed is replaced.
TEST_F(PublishedWholeTest, StaticFilesAreCopiedAndAnUnchangedOneIsLeftAlone) {
  namespace fs = std::filesystem;
  ASSERT_EQ(run_rankgen(options()), 0) << messages_;
  const std::string css = path("html/static/site.css");
  const std::string js = path("html/static/site.js");
  ASSERT_EQ(platform::read_file(css), platform::read_file(path("static/site.css")));
  fs::last_write_time(css, fs::file_time_type::clock::now() - std::chrono::hours(48));
  fs::last_write_time(js, fs::last_write_time(css));
  // Read back: a file system keeps write times only to its own precision (whole seconds on some).
  const fs::file_time_type long_ago = fs::last_write_time(css);
  platform::write_file(path("static/site.js"), "// changed\n");
  ASSERT_EQ(run_rankgen(options(/*later=*/true)), 0) << messages_;
  EXPECT_EQ(fs::last_write_time(css), long_ago);
  EXPECT_EQ(platform::read_file(js), "// changed\n");
  EXPECT_NE(fs::last_write_time(js), long_ago);
}

TEST_F(PublishedWholeTest, ARunThatStopsOnAnyPageLeavesEveryPageAsItWas) {
  ASSERT_EQ(run_rankgen(options()), 0) << messages_;
  const auto first = snapshot(path("html"));
  // A complete run a day later changes every page that carries the run's date (all ranking
  // pages, at least), so such a page that a broken run below put in place would show.
  messages_.clear();
  ASSERT_EQ(run_rankgen(options(/*later=*/true)), 0) << messages_;
  std::size_t changed = 0;
  for (const auto& [name, bytes] : snapshot(path("html"))) changed += bytes != first.at(name);
  EXPECT_GE(changed, 29u);
  ASSERT_EQ(run_rankgen(options()), 0) << messages_;
  const auto site = snapshot(path("html"));
  const std::string history = platform::read_file(path("changes.txt"));
  ASSERT_NE(history, "");
  // A better time on Ingrid's page: the first run below has a change for the history, which is no
  // page of the site; it is recorded before the pages, since the run has saved the time by then.
  std::string ingrid = platform::read_file(path("lc/ingrid.htm"));
  ingrid.replace(ingrid.find("0:53"), 4, "0:40");
  platform::write_file(path("lc/ingrid.htm"), ingrid);

  struct Case {
    const char* what;
    std::string template_name, text, message;  // no text: the template is missing
  };
  const auto without_last_point = [&](const std::string& name) {
    std::string text = platform::read_file(path(name));
    return text.erase(text.rfind("***"), 3);
  };
  int line = 0;
  const std::string unclosed =
      without_last_closing_marker(platform::read_file(path("elite.bak")), &line);
  const Case cases[] = {
      {"changes.bak, the last page, one point short", "changes.bak",
       without_last_point("changes.bak"),
       "Template changes.bak has too few substitution points (\"***\") for " +
           platform::native_path("html/changes.htm") +
           "; the "
           "page was not written"},
      {"elite.bak one point short", "elite.bak", without_last_point("elite.bak"),
       "Template elite.bak has too few substitution points (\"***\") for " +
           platform::native_path("html/elite.htm") +
           "; the page "
           "was not written"},
      {"leaders.bak missing", "leaders.bak", "",
       "Cannot read template leaders.bak: No such file or directory"},
      {"elite.bak's last row section never closed", "elite.bak", unclosed,
       "Template elite.bak has an unpaired row marker (\"&&&\") at line " + std::to_string(line) +
           ": its row section never ends; the page " + platform::native_path("html/elite.htm") +
           " was not written"},
  };
  for (const Case& c : cases) {
    const std::string good = platform::read_file(path(c.template_name));
    std::filesystem::remove(path(c.template_name));
    if (!c.text.empty()) platform::write_file(path(c.template_name), c.text);
    messages_.clear();
    EXPECT_EQ(run_rankgen(options(/*later=*/true)), 1) << c.what;
    EXPECT_EQ(last_message(), c.message) << c.what;
    // Byte for byte the site of the complete run, and no temporary beside it.
    EXPECT_EQ(snapshot(path("html")), site) << c.what;
    platform::write_file(path(c.template_name), good);
  }
  EXPECT_NE(platform::read_file(path("changes.txt")), history);
}

// The pages are made on several threads at once, but a run stops as one that made them in the
// site's order would: at the first broken page in that order, whichever was made first, and
// before it makes the player pages' folder when it stops at a page before them.
TEST_F(PublishedWholeTest, TheFirstBrokenPageInTheSiteOrderStopsTheRun) {
  ASSERT_EQ(run_rankgen(options()), 0) << messages_;
  std::filesystem::remove_all(path("html/player"));
  const auto site = snapshot(path("html"));
  for (const char* name : {"stage.bak", "records.bak", "players.bak"}) {
    std::string text = platform::read_file(path(name));
    platform::write_file(path(name), text.erase(text.rfind("***"), 3));
  }
  messages_.clear();
  EXPECT_EQ(run_rankgen(options(/*later=*/true)), 1);
  EXPECT_EQ(last_message(), "Template stage.bak has too few substitution points (\"***\") for " +
                                platform::native_path("html/stage1.htm") +
                                "; the page was not written");
  EXPECT_EQ(snapshot(path("html")), site);
  EXPECT_FALSE(std::filesystem::exists(path("html/player")));
}

}  // namespace
}  // namespace rankgen
