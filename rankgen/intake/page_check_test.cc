/*
 * Runs small pages held in memory through check_page and compares the findings, kind and line
 * included, with exact texts. page() builds a regular page in which each stage's line is known,
 * and the tests bend single rows or put text around it. The fixture's check() plays the part of
 * read_page_source, so no page file is needed, and keeps the last verdict in last_. Expected lines
 * and message texts are tied to the layout of page() and to the wording in the checker, so a
 * change to either has to be made here too.
 */
#include "rankgen/intake/page_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_dir.h"
#include "rankgen/intake/page_scanner.h"

namespace rankgen {
namespace {

// A page of one table, its first line "<table>", then one line per stage row: the row of stage s
// is on line s + 2. `rows` replaces the cells after the name of the stages it names.
std::string page(const std::vector<std::pair<int, std::string>>& rows = {},
                 const std::string& after = "") {
  std::string text = "<table>\n";
  for (int s = 0; s < roster::kStageCount; ++s) {
    std::string cells = "<td>1:00</td><td>1:01</td><td>1:02</td>";
    bool dropped = false;
    // The whole list is gone through, so the last cells given for a stage win. "DROP" leaves the
    // row out, and the rows below it move up one line.
    for (const auto& [stage, replacement] : rows) {
      if (stage != s) continue;
      if (replacement == "DROP") dropped = true;
      cells = replacement;
    }
    if (dropped) continue;
    text += "<tr><td>" + std::string(roster::stage_names[s]) + "</td>" + cells + "</tr>\n";
  }
  return text + "</table>\n" + after;
}

// Player 0 is the one checked and the only moderator; the others are there to be named in marks.
// "Twin" and "twin" compare equal, so one mark can void two players.
class PageCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Mod", "Kasimir", "Rasmus", "Twin", "twin"}) {
      roster::PlayerRecord& p = table_.records.emplace_back();
      p.page_id = "p";
      p.display_name = name;
      p.page_url = "http://example.org/";
      p.roster_line = 1;
    }
    table_[0].is_moderator = 1;
  }

  // The findings for player 0's page `source` (or none), one "KIND LINE: text" each.
  std::vector<std::string> check(const std::string* source, int capacity = 1000000) {
    PageSource page_source;
    if (source != nullptr) {
      page_source.opened = true;
      page_source.text = *source;
    } else {
      // The same reason that read_page_source gives for an absent file, so the message reads as it
      // would in a run.
      page_source.why = "does not exist";
    }
    PageText text(capacity);
    // Kept so that a test can ask for the verdict after comparing the findings.
    last_ = check_page(table_, 0, page_source, text);
    std::vector<std::string> lines;
    for (const Finding& f : last_.findings) {
      // Indexed by the value of Finding::Kind, so the order must follow the enum. It ends at
      // kNearMiss: kNew has no entry, and check_page gives no such finding.
      static const char* const kKinds[] = {"FAILED", "UNUSED", "STOP",
                                           "DOUBT",  "MARK",   "NEAR-MISS"};
      EXPECT_EQ(f.file, platform::native_path("lc/p.htm"));
      lines.push_back(std::string(kKinds[static_cast<int>(f.kind)]) + " " + std::to_string(f.line) +
                      ": " + f.text);
    }
    return lines;
  }
  // Lets a test pass a page directly. check(nullptr) still picks the overload above, because a
  // conversion to a pointer is preferred to one that builds a string.
  std::vector<std::string> check(const std::string& source, int capacity = 1000000) {
    return check(&source, capacity);
  }

  roster::PlayerTable table_;
  PageCheck last_;
};

using Lines = std::vector<std::string>;

TEST_F(PageCheckTest, AGoodPageHasNoFinding) {
  EXPECT_EQ(check(page()), Lines{});
  EXPECT_TRUE(last_.reads_well);
}

TEST_F(PageCheckTest, WhyAPageFails) {
  struct Case {
    std::string source;
    int capacity;
    std::string finding;
  };
  const Case cases[] = {
      {"", 1000000, "FAILED 0: the page is empty"},
      {"<p>Dam 1:00 1:01 1:02</p>\n", 1000000, "FAILED 0: the page holds no table"},
      {"<TABLE</table>", 1000000, "FAILED 0: the page's tables hold no text"},
      // Cut inside the closing tag, which stands on line 22.
      {page().substr(0, page().size() - 4), 1000000,
       "FAILED 22: the page ends inside a table, before its \"</table>\": a download cut short, "
       "whose last row may hold cut times; the run reads no time of it (fetch the page again)"},
      {page(), 200,
       "FAILED 0: the page is too large: the run reads at most 200 characters of its tables and "
       "of the text before and between them"},
      {"<table>\n<tr><td>Level</td><td>Agent</td></tr>\n</table>", 1000000,
       "FAILED 1: no table row names 'Dam'; the table text begins \">\""},
      // The lines run out: the failure is where the rows end.
      {page({{6, "DROP"},
             {7, "DROP"},
             {8, "DROP"},
             {9, "DROP"},
             {10, "DROP"},
             {11, "DROP"},
             {12, "DROP"},
             {13, "DROP"},
             {14, "DROP"},
             {15, "DROP"},
             {16, "DROP"},
             {17, "DROP"},
             {18, "DROP"},
             {19, "DROP"}}),
       1000000, "FAILED 7: stage 'Frigate' not found: the stage rows end with 'Silo' here"},
      // A row in between is missing: the failure is at the first row that was passed over.
      {page({{7, "DROP"}}), 1000000,
       "FAILED 9: stage 'Surface 2' not found: the reading stopped after 'Frigate' (line 8) and "
       "no row from here on names it; this one reads \"bunker 2 1:00 1:01 1:02\""},
      {"<table>\n<tr><td>Dam</td><td>1:00</td></tr>\n<tr><td>Runway</td></tr>\n<tr>\n"
       "<td>Facility</td></tr></table>",
       1000000,
       "FAILED 5: stage 'Runway' not found: the stage rows end with 'Facility' here; its row "
       "stands earlier, at line 3, out of stage order"},
  };
  for (const Case& c : cases) {
    // Comparing with a list of one also proves that a failing page gets a single reason and no
    // doubts beside it.
    EXPECT_EQ(check(c.source, c.capacity), Lines{c.finding}) << c.source;
    EXPECT_FALSE(last_.reads_well);
  }
}

TEST_F(PageCheckTest, ARowOutOfStageOrderIsNamed) {
  // Archives (line 12) before Statue (line 11).
  std::string text = page();
  const std::string statue = "<tr><td>Statue</td><td>1:00</td><td>1:01</td><td>1:02</td></tr>\n";
  std::size_t at = text.find(statue);
  // Once the row is gone, `at` is the start of the Archives row, so the next line feed ends that
  // row and Statue goes in right after it.
  text.erase(at, statue.size());
  text.insert(text.find('\n', at) + 1, statue);
  EXPECT_EQ(check(text),
            Lines{"FAILED 13: stage 'Archives' not found: the reading stopped after 'Statue' (line "
                  "12) and no row from here on names it; this one reads \"streets 1:00 1:01 "
                  "1:02\"; its row stands earlier, at line 11, out of stage order"});
}

TEST_F(PageCheckTest, AMissingPage) {
  // The address is filled in here, so the message ends without the advice about the roster.
  EXPECT_EQ(check(nullptr), Lines{"FAILED 0: the page does not exist"});
  table_[0].page_url = "";
  EXPECT_EQ(check(nullptr), Lines{"FAILED 0: the page does not exist; the roster gives an empty "
                                  "page address (roster.txt line 5): write \"---\" there for a "
                                  "player without a page"});
  // Without an address no page is expected, and the saved times serve.
  table_[0].page_url = "---";
  EXPECT_EQ(check(nullptr), Lines{});
  EXPECT_EQ(check(page({{5, "DROP"}})),
            Lines{"UNUSED 7: stage 'Silo' not found: the reading stopped after 'Bunker 1' (line "
                  "6) and no row from here on names it; this one reads \"frigate 1:00 1:01 "
                  "1:02\""});
}

TEST_F(PageCheckTest, ReadingsAPersonWouldDoubt) {
  struct Case {
    std::vector<std::pair<int, std::string>> rows;
    Lines findings;
  };
  const Case cases[] = {
      {{{3, "<td>1:05</td><td>0:09</td><td>9.5</td>"}},
       {"DOUBT 5: Surface 1, Secret Agent: \"0:09\" is read as 9 seconds"}},
      // A digit of the name read as a time, which also leaves a number unread.
      {{{3, "1 1:05</td><td>1:10</td><td>1:20</td>"}},
       {"DOUBT 5: Surface 1, Agent: \"1\" is read as 1 second",
        "DOUBT 5: Surface 1: the row holds more numbers than it uses: \"1:20\" after the 00 Agent "
        "time is not read"}},
      {{{0, "<td>0:00</td><td>59:59</td><td>59:58</td>"}},
       {"DOUBT 2: Dam, Agent: \"0:00\" counts as no time (a time runs from 0:01 to 59:58)",
        "DOUBT 2: Dam, Secret Agent: \"59:59\" counts as no time (a time runs from 0:01 to "
        "59:58)"}},
      {{{0, "<td>0:54 / 0:59 / 1:03</td><td>1:00</td><td>1:01</td>"}},
       {"DOUBT 2: Dam, Agent: \"0:54 / 0:59 / 1:03\" holds several times; 0:54 is read and the "
        "rest taken as remarks on it"}},
      {{{0, "<td>0:54 / 0:59</td>"}},
       {"DOUBT 2: Dam, Agent: \"0:54 / 0:59\" holds several times; 0:54 is read and the rest "
        "taken as remarks on it"}},
      // The usual forms: an old time after the new, a range, no-time words, a third part.
      {{{0, "<td>0:54 / 0:59</td><td>1:00-1:05</td><td>n/a</td>"},
        {1, "<td>1:07.79</td><td>--</td><td>1:00</td>"}},
       {}},
      {{{19, "<td>1:00</td><td>1:01</td><td>1:02</td><td>1:03 (pal)</td><td>2019</td>"}},
       {"DOUBT 21: Egypt: the row holds more numbers than it uses: \"1:03 2019\" after the 00 "
        "Agent time is not read"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check(page(c.rows)), c.findings) << page(c.rows);
    // Doubts never change the verdict: the run takes each of these readings.
    EXPECT_TRUE(last_.reads_well);
  }
}

TEST_F(PageCheckTest, ASecondTimesTableIsNeverRead) {
  const std::string second =
      "<h3>Secret Agent</h3>\n<table>\n<tr><td>Dam</td><td>1:08</td></tr>\n</table>\n";
  EXPECT_EQ(check(page({}, second)),
            Lines{"DOUBT 25: a second times table is never read: its rows (\"dam 1:08\") come "
                  "after the 'Egypt' row that ends the reading"});
  // Notes after the times are no table of times.
  EXPECT_EQ(check(page({}, "<table><tr><td>Dam is my favourite</td></tr></table>")), Lines{});
}

TEST_F(PageCheckTest, LinesAreThoseOfThePageFile) {
  // Rows spread over several lines, with tags and remarks that span lines.
  std::string text = "<html>\n<TABLE\nborder=1>\n";
  for (int s = 0; s < roster::kStageCount; ++s) {
    text += "<tr>\n<td\nclass=x>\n" + std::string(roster::stage_names[s]) + "\n</td>\n<td>(pal\n)" +
            (s == 5 ? "0:05" : "1:00") + "</td>\n</tr>\n";
  }
  text += "</table>\n";
  // Silo's time is on line 4 + 5 * 8 + 5 of its block.
  EXPECT_EQ(check(text), Lines{"DOUBT 50: Silo, Agent: \"0:05\" is read as 5 seconds"});
  // Scans the page again directly, to check the map from text offsets to lines apart from the
  // messages built on it.
  PageText scanned;
  std::vector<int> line_ends;
  scan_page_lines(text, scanned, &line_ends);
  EXPECT_EQ(line_of_text_offset(line_ends, scanned.view().find("dam")), 7);
  EXPECT_EQ(line_of_text_offset(line_ends, 0), 3);  // the text "border=1>" of the opening tag
}

TEST_F(PageCheckTest, MarksAndNearMisses) {
  // Each line's place in the string is the line its finding must give. The last line holds an
  // ordinary comment and one with another word in place of INVALID, and neither may be reported.
  const std::string marks =
      "<!--ZOR INVALID Kasimir--!>\n"
      "<!--ZOR INVALID twin--!>\n"
      "<!--ZOR INVALID Nobody--!>\n"
      "<!--ZOR INVALID Rasmus-->\n"
      "<!--ZOR INVALID rasmus --!>\n"
      "<!--zor invalid Rasmus--!>\n"
      "<!-- ZOR INVALID  Rasmus -->\n"
      "<!-- an ordinary comment --><!--ZOR VALID Rasmus--!>\n";
  const Lines findings = {
      "MARK 1: <!--ZOR INVALID Kasimir--!> voids Kasimir",
      "MARK 2: <!--ZOR INVALID twin--!> voids Twin, twin",
      "MARK 3: <!--ZOR INVALID Nobody--!> voids nobody: no player is called \"Nobody\"",
      "NEAR-MISS 4: <!--ZOR INVALID Rasmus--> is no mark: it ends with \"-->\", a mark with "
      "\"--!>\"; written <!--ZOR INVALID Rasmus--!> it would void Rasmus",
      "NEAR-MISS 5: <!--ZOR INVALID rasmus --!> voids nobody: the spaces around the name are part "
      "of it; written <!--ZOR INVALID rasmus--!> it would void Rasmus",
      "NEAR-MISS 6: <!--zor invalid Rasmus--!> is no mark: a mark begins exactly \"<!--ZOR "
      "INVALID \" (capitals, single spaces); written <!--ZOR INVALID Rasmus--!> it would void "
      "Rasmus",
      "NEAR-MISS 7: <!-- ZOR INVALID  Rasmus --> is no mark: a mark begins exactly \"<!--ZOR "
      "INVALID \" (capitals, single spaces); it ends with \"-->\", a mark with \"--!>\"; written "
      "<!--ZOR INVALID Rasmus--!> it would void Rasmus",
  };
  Lines expected = findings;
  // The good page adds no finding of its own, and putting the comments before it leaves its times
  // readable.
  EXPECT_EQ(check(marks + page()), expected);

  // A moderator whose page does not read voids nobody.
  Lines failing = check(marks + "<table>\n<tr><td>Dam</td></tr></table>");
  ASSERT_EQ(failing.size(), findings.size() + 1);
  EXPECT_EQ(failing[1],
            "MARK 1: <!--ZOR INVALID Kasimir--!> voids Kasimir; not applied: the page "
            "does not read");

  // The marks of a player who is not a moderator count for nothing and are not looked at.
  table_[0].is_moderator = 0;
  EXPECT_EQ(check(marks + page()), Lines{});
}

}  // namespace
}  // namespace rankgen
