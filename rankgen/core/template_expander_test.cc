#include "rankgen/core/template_expander.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test_dir.h"

namespace rankgen {
namespace {

// Drives an expander the way a page does: at each substitution point it writes the next value;
// after `end_after` values (when given) it calls end_repetition; at the end copy_rest.
struct Page {
  std::vector<std::string> values;
  int end_after = -1;
  int points_found = 0;
};

class ExpanderTest : public ::testing::Test {
 protected:
  const platform::TestDir test_dir_;
  std::string path_ = test_dir_.path("page.htm");

  std::string expand(TemplateExpander& ex, const std::string& tmpl, Page& page) {
    platform::TextReader in;
    in.open_memory(tmpl);
    platform::AtomicWriter out;
    EXPECT_TRUE(out.open(path_));
    ex.attach(&in, &out);
    for (std::size_t i = 0; i < page.values.size(); ++i) {
      if (!ex.advance_to_point()) break;
      ++page.points_found;
      out.write(page.values[i]);
      if (static_cast<int>(i) + 1 == page.end_after) ex.end_repetition();
    }
    ex.copy_rest();
    ex.detach();
    EXPECT_TRUE(out.commit());
    return platform::read_text_file(path_);
  }

  std::string expand(const std::string& tmpl, int players, std::vector<std::string> values = {},
                     int end_after = -1) {
    TemplateExpander ex(players);
    Page page{std::move(values), end_after};
    std::string out = expand(ex, tmpl, page);
    EXPECT_TRUE(ex.idle()) << tmpl;
    return out;
  }
};

TEST_F(ExpanderTest, TextWithoutPointsIsCopied) {
  struct Case {
    std::string tmpl, page;
  };
  const Case cases[] = {
      {"<html>plain\ntext</html>\n", "<html>plain\ntext</html>\n"},
      {"a*b**c*", "a*b**c*"},    // one or two asterisks are text, also at the very end
      {"a&b&&c&&", "a&b&&c&&"},  // the same for "&"
      {"x**", "x**"},
      {"", ""},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.tmpl, 3), c.page) << c.tmpl;
}

TEST_F(ExpanderTest, RunsOfAsterisksMakeOnePointPerThree) {
  EXPECT_EQ(expand("a***b", 1, {"V"}), "aVb");
  EXPECT_EQ(expand("a****b", 1, {"1", "2"}), "a12b");
  EXPECT_EQ(expand("a*****b", 1, {"1", "2", "3"}), "a123b");
  // Points that the page does not fill write nothing.
  EXPECT_EQ(expand("a***b***c", 1, {"V"}), "aVbc");
}

TEST_F(ExpanderTest, ValuesAreNeverTakenAsMarkers) {
  EXPECT_EQ(expand("[***]&&&(***)&&&", 2, {"&&&", "***", "*&"}), "[&&&](***)(*&)");
}

TEST_F(ExpanderTest, RowSectionIsPlayedOncePerPlayer) {
  EXPECT_EQ(expand("<t>&&&<r>***|***</r>&&&</t>", 3, {"a", "b", "c", "d", "e", "f"}),
            "<t><r>a|b</r><r>c|d</r><r>e|f</r></t>");
  EXPECT_EQ(expand("<t>&&&<r>***</r>&&&</t>", 1, {"a"}), "<t><r>a</r></t>");
}

TEST_F(ExpanderTest, EndRepetitionGivesExactlyKPasses) {
  // Sections ending in text and sections ending in their last point behave alike.
  for (const std::string section : {"&&&<td>***</td>&&&", "&&&<td>***&&&"}) {
    for (int k = 1; k <= 4; ++k) {
      std::vector<std::string> values;
      std::string want = "[";
      for (int i = 1; i <= k; ++i) {
        values.push_back(std::to_string(i));
        want += "<td>" + std::to_string(i) +
                (section.find("</td>") != std::string::npos ? "</td>" : "");
      }
      values.push_back("AFTER");
      want += "]AFTER.";
      EXPECT_EQ(expand("[" + section + "]***.", 6, values, k), want) << section << " k=" << k;
    }
  }
}

TEST_F(ExpanderTest, OnePointSectionPlayedFiveTimes) {
  // The natural list section: asterisks at both ends of every pass must not join into more points.
  EXPECT_EQ(expand("<ul>&&&***&&&</ul>***", 9, {"1", "2", "3", "4", "5", "DATE"}, 5),
            "<ul>12345</ul>DATE");
  EXPECT_EQ(expand("&&&***&&&|***", 5, {"1", "2", "3", "4", "5", "D"}), "12345|D");
}

TEST_F(ExpanderTest, HeldBackAsterisksAtPassEndsAreWritten) {
  EXPECT_EQ(expand("&&&x**&&&.", 3), "x**x**x**.");
  EXPECT_EQ(expand("&&&*x*&&&.", 3), "*x**x**x*.");
  EXPECT_EQ(expand("&&&&x&&&.", 2), "&x&x.");
  // Before the opening marker and after the closing one, held-back characters stay text too.
  EXPECT_EQ(expand("**&&&x&&&*", 2), "**xx*");
}

TEST_F(ExpanderTest, TwoSectionsEachPlayTheirOwnPasses) {
  EXPECT_EQ(expand("&&&(***)&&&-&&&[***]&&&", 3, {"a", "b", "1", "2", "3"}, 2), "(a)(b)-[1][2][3]");
}

TEST_F(ExpanderTest, RunsOfAmpersandsFormMarkersFromTheirStart) {
  // Four in a row: a marker and one "&"; six in a row: two markers (an empty section).
  EXPECT_EQ(expand("a&&&&b&&&c", 2), "a&b&bc");
  EXPECT_EQ(expand("a&&&&&&b***", 3, {"V"}), "abV");
}

TEST_F(ExpanderTest, UnpairedMarkerWritesTheRestOnceAndEndsIdle) {
  TemplateExpander ex(4);
  Page first{{"v"}};
  EXPECT_EQ(expand(ex, "a&&&b***c", first), "abvc");
  EXPECT_TRUE(ex.idle());
  Page second{{"w", "x"}};
  EXPECT_EQ(expand(ex, "&&&<***>&&&", second), "<w><x><><>");
}

TEST_F(ExpanderTest, EmptyRosterPassesSectionsOverUnwritten) {
  EXPECT_EQ(expand("head***&&&<r>***</r>&&&mid***&&&x&&&end", 0, {"H", "M"}), "headHmidMend");
  EXPECT_EQ(expand("a&&&never***", 0, {"V"}), "a");
}

TEST_F(ExpanderTest, MissingPointStopsAtTheEndOfTheTemplate) {
  TemplateExpander ex(2);
  Page page{{"1", "2", "3"}};
  EXPECT_EQ(expand(ex, "x***y", page), "x1y");
  EXPECT_EQ(page.points_found, 1);
}

TEST_F(ExpanderTest, NothingJoinsFromOneTemplateToTheNext) {
  TemplateExpander ex(1);
  Page none;
  EXPECT_EQ(expand(ex, "ab*", none), "ab*");
  EXPECT_EQ(expand(ex, "**c", none), "**c");
  EXPECT_EQ(expand(ex, "&&", none), "&&");
  EXPECT_EQ(expand(ex, "&d", none), "&d");
}

TEST_F(ExpanderTest, LongRowSectionIsRecordedWhole) {
  std::string body(50000, 'r');
  std::string out = expand("&&&" + body + "***&&&", 3, {"1", "2", "3"});
  EXPECT_EQ(out, body + "1" + body + "2" + body + "3");
}

// Template text and replayed passes are written in bulk between their "*" and "&", and a "***"
// after plain text is taken in one piece; stepping through every character is the reference.
// Random templates dense in "*", "&" and values (some holding markers), with and without
// end_repetition, must give the same page and the same state. Carriage returns, which the reader
// drops, split its text into separate stretches.
TEST_F(ExpanderTest, BulkReplayWritesWhatSteppingWrites) {
  std::mt19937 rng(7);
  const std::string pieces[] = {"*", "**", "***", "&", "&&", "&&&", "x", "<td>", "ab\n", " ", "\r"};
  for (int round = 0; round < 500; ++round) {
    std::string tmpl;
    int n = static_cast<int>(rng() % 14);
    for (int i = 0; i < n; ++i) tmpl += pieces[rng() % std::size(pieces)];
    if (rng() % 2) {
      tmpl += "&&&" + std::string(rng() % 3, 'y') + (rng() % 2 ? "***" : "") +
              std::string(rng() % 3, 'z') + "&&&tail";
    }
    int players = static_cast<int>(rng() % 5);
    std::vector<std::string> values;
    for (int v = static_cast<int>(rng() % 12); v > 0; --v) values.push_back(v % 3 ? "v" : "&*&");
    int end_after = rng() % 3 ? -1 : static_cast<int>(rng() % 6);
    std::string pages[2];
    int points[2];
    bool idle[2];
    for (int bulk = 0; bulk < 2; ++bulk) {
      TemplateExpander ex(players, bulk == 1);
      Page page{values, end_after};
      // Two pages in a row, since the window carries from one to the next.
      pages[bulk] = expand(ex, tmpl, page) + "|" + expand(ex, tmpl + "*", page);
      points[bulk] = page.points_found;
      idle[bulk] = ex.idle();
    }
    ASSERT_EQ(pages[1], pages[0]) << "template \"" << tmpl << "\" players " << players;
    ASSERT_EQ(points[1], points[0]) << tmpl;
    ASSERT_EQ(idle[1], idle[0]) << tmpl;
  }
}

}  // namespace
}  // namespace rankgen
