// Whole runs on a copy of the example community whose templates are broken after a complete run:
// the site is published as a whole or not at all.
#include <string>

#include "rankgen/run/run.h"
#include "rankgen/run/run_test_support.h"

namespace rankgen {
namespace {

class PublishedWholeTest : public ExampleCommunityTest {};

TEST_F(PublishedWholeTest, ARunThatStopsOnAnyPageLeavesEveryPageAsItWas) {
  ASSERT_EQ(run_rankgen(options()), 0) << messages_;
  const auto site = snapshot(path("html"));
  ASSERT_EQ(site.size(), 30u);
  // A complete run a day later changes every page but the roster (it has no date).
  messages_.clear();
  ASSERT_EQ(run_rankgen(options(/*later=*/true)), 0) << messages_;
  int changed = 0;
  for (const auto& [name, bytes] : snapshot(path("html"))) changed += bytes != site.at(name);
  EXPECT_EQ(changed, 29);
  ASSERT_EQ(run_rankgen(options()), 0) << messages_;
  const std::string elite = platform::read_file(path("elite.bak"));
  const std::string leaders = platform::read_file(path("leaders.bak"));

  struct Case {
    const char* what;
    std::string elite, leaders, message;
  };
  const std::string last_point_cut =
      elite.substr(0, elite.rfind("***")) + elite.substr(elite.rfind("***") + 3);
  int line = 0;
  const std::string unclosed = without_last_closing_marker(elite, &line);
  const Case cases[] = {
      {"elite.bak one point short", last_point_cut, leaders,
       "Template elite.bak has too few substitution points (\"***\") for html/elite.htm; the page "
       "was not written"},
      {"leaders.bak missing", elite, "",
       "Cannot read template leaders.bak: No such file or directory"},
      {"elite.bak's last row section never closed", unclosed, leaders,
       "Template elite.bak has an unpaired row marker (\"&&&\") at line " + std::to_string(line) +
           ": its row section never ends; the page html/elite.htm was not written"},
  };
  for (const Case& c : cases) {
    platform::write_file(path("elite.bak"), c.elite);
    std::filesystem::remove(path("leaders.bak"));
    if (!c.leaders.empty()) platform::write_file(path("leaders.bak"), c.leaders);
    messages_.clear();
    EXPECT_EQ(run_rankgen(options(/*later=*/true)), 1) << c.what;
    EXPECT_EQ(last_message(), c.message) << c.what;
    // Byte for byte the site of the complete run, and no temporary beside it.
    EXPECT_EQ(snapshot(path("html")), site) << c.what;
  }
}

}  // namespace
}  // namespace rankgen
