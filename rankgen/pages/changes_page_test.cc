/*
 * Builds a history of two runs, writes the changes page from a small template and compares the
 * whole result. The batch has to be committed before the page can be read back. At the end the
 * template is removed, to show that its presence alone decides whether there is a changes page.
 */
#include "rankgen/pages/changes_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/test_dir.h"

namespace rankgen {
namespace {

TEST(ChangesPage, RunsNewestFirstWithTheirDateOnTheFirstChange) {
  History h;
  Change joined;
  joined.player = "<i>Zed</i>";
  Change shared;
  shared.kind = ChangeKind::kSharedRecord;
  shared.player = "Ann";
  shared.stage = 0;
  shared.difficulty = 0;
  shared.old_time = 70;
  // A shared record equals the old one: both are 50 seconds, shown as 0:50, while Ann's own
  // earlier 70 does not appear.
  shared.new_time = shared.old_record = 50;
  shared.previous_holders = {"Bo", "Cy"};
  Change first = shared;
  first.kind = ChangeKind::kRecord;
  first.player = "Bo";
  // Without an old record there is nobody to name, and the details read "the first time".
  first.old_time = first.old_record = roster::kNoTime;
  first.previous_holders.clear();
  append_changes(h, "2026-12-22T21:05:00+01:00", {joined});
  append_changes(h, "2026-12-23T09:00:00+01:00", {shared, first});

  const platform::TestDir test_dir;
  const platform::WorkDir dir = test_dir.work_dir();
  std::filesystem::create_directory(dir.path("html"));
  // The part between the two &&& is repeated for each change and holds six points; the *** after
  // it takes the page's date.
  platform::write_file(dir.path("changes.bak"),
                       "<table>&&&\n<tr><td>***</td><td>***</td><td>***</td>"
                       "<td><a href=\"***\">***</a></td><td>***</td></tr>&&&\n</table>\n***\n");
  ASSERT_TRUE(has_changes_template(dir));
  std::tm now{};
  // Years count from 1900 and months from 0, so this is December 24, 2026 at noon.
  now.tm_year = 126, now.tm_mon = 11, now.tm_mday = 24, now.tm_hour = 12;
  std::string err;
  platform::AtomicBatch pages;
  ASSERT_TRUE(write_changes_page(
      dir, pages, newest_entries(h, kChangesShown), [&now] { return now; }, &err))
      << err;
  ASSERT_TRUE(pages.commit(&err)) << err;
  EXPECT_EQ(platform::read_text_file(dir.path("html/changes.htm")),
            "<table>\n"
            "<tr><td>December 23, 2026 9:00 AM</td><td>Ann</td><td>shares the record</td>"
            "<td><a href=\"stage1.htm\">Dam (Agent)</a></td><td>0:50 (with Bo, Cy)</td></tr>\n"
            "<tr><td></td><td>Bo</td><td>new record</td>"
            "<td><a href=\"stage1.htm\">Dam (Agent)</a></td><td>0:50 (the first time)</td></tr>\n"
            "<tr><td>December 22, 2026 9:05 PM</td><td><i>Zed</i></td><td>new player</td>"
            "<td><a href=\"roster.htm\">Roster</a></td><td></td></tr>\n"
            "</table>\n"
            "December 24, 2026 12:00 PM\n");
  std::filesystem::remove(dir.path("changes.bak"));
  EXPECT_FALSE(has_changes_template(dir));
}

}  // namespace
}  // namespace rankgen
