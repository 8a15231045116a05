/*
 * Renders the roster page from in-memory player tables and compares the HTML left on disk with the
 * expected text. A table passes through standings, rendering and commit in the fixture's write(),
 * which relies on SetUp having put the template and the html folder into the work directory.
 */
#include "rankgen/pages/roster_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/test_dir.h"

namespace rankgen {
namespace {

roster::PlayerRecord player(std::string name, std::string color, std::string url,
                            std::string email) {
  roster::PlayerRecord p;
  p.page_id = "id";
  p.display_name = std::move(name);
  p.color = std::move(color);
  p.page_url = std::move(url);
  p.email = std::move(email);
  return p;
}

class RosterPageTest : public ::testing::Test {
 protected:
  bool write(const roster::PlayerTable& table, std::string* err) {
    Standings standings;
    compute_standings(table, standings);
    TemplateExpander ex(table.player_count());
    const LocalClock clock = system_local_clock();
    platform::AtomicBatch pages;
    // Commit runs only after a successful render; the first step that fails ends the chain and
    // makes the result false.
    return write_roster_page(standings, {{ex, dir_, pages}, clock}, err) && pages.commit(err);
  }
  void SetUp() override {
    dir_ = test_dir_.work_dir();
    platform::ensure_directory(dir_.path("html"));
    platform::write_file(dir_.path("roster.bak"),
                         platform::read_file(TEST_SOURCE_DIR "/testdata/roster_test.bak"));
  }
  const platform::TestDir test_dir_;
  platform::WorkDir dir_;
};

TEST_F(RosterPageTest, RowsShowLinksOrPlaceholders) {
  roster::PlayerTable table;
  table.records = {
      player("Ann <i>A</i>", "#FF0000", "http://example.org/a.htm", "ann@example.org"),
      player("bo", "red", "---", "???"),
      player("Cy", "#00FF00", "", "cy@example.org"),
  };
  std::string err;
  ASSERT_TRUE(write(table, &err)) << err;
  platform::expect_golden(platform::read_text_file(dir_.path("html/roster.htm")),
                          TEST_SOURCE_DIR "/testdata/roster.htm");
}

// With no players the row loop never runs, yet the page must still finish and keep its header row
// and closing tag.
TEST_F(RosterPageTest, EmptyRosterKeepsTheTextAroundTheRows) {
  roster::PlayerTable table;
  std::string err;
  ASSERT_TRUE(write(table, &err)) << err;
  EXPECT_EQ(platform::read_text_file(dir_.path("html/roster.htm")),
            "<table>\n<tr><th>Name</th><th>Page</th><th>Mail</th></tr>\n</table>\n");
}

}  // namespace
}  // namespace rankgen
