/*
 * Writes small rosters to a file, reads them with find_roster_faults and compares the doubts with
 * the expected messages. The entry helper builds one well-formed entry, and the cases cut or add
 * lines to make shifts; doubts_of turns each doubt into one string. A second test calls the
 * looks_like functions directly.
 */
#include "roster/roster_doubts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_dir.h"
#include "roster/roster_reader.h"

namespace roster {
namespace {

// The name is the id with "name" added, so id "b" shows up as "bname" in the messages. The label
// is the fixed "L", and the last two of the eight lines are empty.
std::string entry(const std::string& id, const std::string& colour = "#FFC0CB",
                  const std::string& address = "http://example.org/x",
                  const std::string& email = "x@example.org") {
  return id + "\n" + id + "name\nL\n" + colour + "\n" + address + "\n" + email + "\n\n\n";
}

// The doubts about `roster`, read as the check reads it: past the faults that a shift makes.
std::vector<std::string> doubts_of(const std::string& roster) {
  const platform::TestDir test_dir;
  const platform::WorkDir dir = test_dir.work_dir();
  platform::write_file(dir.path("roster.txt"), roster);
  PlayerTable table;
  std::vector<RosterFault> faults;
  // The return value is not needed: records read before a stop stay in the table, and those are
  // what is checked.
  find_roster_faults(dir, &table, &faults, platform::kPosixFileNames);
  std::vector<std::string> out;
  for (const RosterDoubt& d : find_roster_doubts(table)) {
    out.push_back(std::to_string(d.line) + " " + d.player + ": " + d.text);
  }
  return out;
}

// A line missing or extra anywhere shifts every field after it; the doubt names the entry where
// the shift begins, once, not the entries that only inherit it.
TEST(RosterDoubts, TheFirstEntryWhereTheShapeBreaksIsNamed) {
  const std::string a = entry("a");
  struct Case {
    const char* what;
    std::string roster;
    std::vector<std::string> doubts;
  };
  auto without_label = [](const std::string& id) {
    std::string text = entry(id);
    // Two characters go, the label and its line feed, so the entry has seven lines and its address
    // lands on the colour line.
    return text.erase(text.find("L\n"), 2);
  };
  const std::string no_label = without_label("b");
  std::string two_labels = entry("b");
  two_labels.insert(two_labels.find("L\n"), "L\n");
  const Case cases[] = {
      {"a good roster",
       a + entry("b", "navy", "---", "???") + entry("c", "rgb(1,2,3)") + "-1\n",
       {}},
      {"a line missing",
       a + no_label + entry("c") + entry("d") + "-1\n",
       {"12 bname: entry 2 (from line 9): the colour line reads \"http://example.org/x\", which is "
        "no colour; a line missing or extra before it?"}},
      {"a line extra",
       a + two_labels + entry("c") + "-1\n",
       {"13 bname: entry 2 (from line 9): the address line reads \"#FFC0CB\", which is no page "
        "address nor \"---\"; a line missing or extra before it?"}},
      {"an e-mail line that is none",
       a + entry("b", "#fff", "---", "b at example") + "-1\n",
       {"14 bname: entry 2 (from line 9): the e-mail line reads \"b at example\", which is no "
        "e-mail address nor \"???\"; a line missing or extra before it?"}},
      {"a page id of \"-\"",
       a + entry("-") + "-1\n",
       {"9 -name: entry 2 (from line 9): the page id line reads \"-\", which is no page id; a "
        "line missing or extra before it?"}},
      // An extra line in the last entry makes a phantom entry of it and the closing -1.
      {"a line extra in the last entry",
       a + "x\n" + "-1\n",
       {"10 -1: entry 2 (from line 9): the name line reads \"-1\", the roster's end, after an "
        "entry's first line; a line missing or extra before it?"}},
      {"two shifts, each named",
       no_label + "extra\n" + a + without_label("c") + entry("d") + "-1\n",
       {"4 bname: entry 1 (from line 1): the colour line reads \"http://example.org/x\", which is "
        "no colour; a line missing or extra before it?",
        "20 cname: entry 3 (from line 17): the colour line reads \"http://example.org/x\", which "
        "is no colour; a line missing or extra before it?"}},
      {"an empty address and e-mail",
       a + entry("b", "#fff", "", "") + "-1\n",
       {"13 bname: the page address line is empty: the fetch script fetches an empty address for "
        "the player; write \"---\" for a player without a page",
        "14 bname: the e-mail line is empty: the pages link an empty \"mailto:\"; write \"???\" "
        "for a player without an address"}},
  };
  for (const Case& c : cases) EXPECT_EQ(doubts_of(c.roster), c.doubts) << c.what;
}

TEST(RosterDoubts, ShapesOfTheFields) {
  for (const char* colour : {"#fff", "#FFC0CB", "#ffc0cb80", "red", "rgb(0, 1, 2)"}) {
    EXPECT_TRUE(looks_like_colour(colour)) << colour;
  }
  for (const char* colour : {"#ffff0", "#ggg", "http://x", "x@y.org", "MOD ", "Red Ann"}) {
    EXPECT_FALSE(looks_like_colour(colour)) << colour;
  }
  for (const char* url : {"http://x.org/my times.html", "ftp://h/", "WWW.example.org"}) {
    EXPECT_TRUE(looks_like_address(url)) << url;
  }
  for (const char* url : {"#fff", "x@y.org", "???", "example"})
    EXPECT_FALSE(looks_like_address(url)) << url;
  for (const char* mail : {"a@b.org", "mailto:a@b"}) EXPECT_TRUE(looks_like_email(mail)) << mail;
  // "MOD " is what a missing line moves from a moderator's seventh line to the e-mail line.
  for (const char* mail : {"@b", "a@", "a b@c", "a@b@c", "MOD ", "http://x"}) {
    EXPECT_FALSE(looks_like_email(mail)) << mail;
  }
}

}  // namespace
}  // namespace roster
