/*
 * Builds a table of six players in memory and checks which of them a page's marks select,
 * comparing a string of 0 and 1 in table order with the expected one. Most pages go from a string
 * through a TextReader to find_invalid_marks_from; one test writes a page file instead, so that
 * the path made from the player's page_id is covered as well. The fixture is set up anew for each
 * test, so a test may rename players or set page ids freely.
 */
#include "rankgen/intake/invalid_marks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/test_dir.h"

namespace rankgen {
namespace {

// Table order gives the digits of the expected strings: 0 Moderator, 1 and 2 the two spellings of
// one name, 3 the same name with a space at its end, 4 Other, 5 the empty name.
class InvalidMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"Moderator", "Some Player", "some player", "Some Player ", "Other", ""}) {
      roster::PlayerRecord p;
      p.display_name = name;
      table_.records.push_back(p);
    }
  }
  // Which players the page source marks, as a string of 0 and 1 in table order.
  std::string marked_by(std::string_view page, int capacity = roster::kPageTextCapacity) {
    // The capacity is passed on because it bounds the longest tag that the search accepts.
    PageText scratch(capacity);
    platform::TextReader reader;
    reader.open_memory(page);
    std::vector<int> marked;
    find_invalid_marks_from(reader, table_, scratch, &marked);
    std::string marks(table_.records.size(), '0');
    // A player named twice still gives a single 1, so these strings cannot show repeats or the
    // order of the marks.
    for (int i : marked) marks[static_cast<std::size_t>(i)] = '1';
    return marks;
  }
  roster::PlayerTable table_;
};

TEST_F(InvalidMarksTest, MarksAndNearMisses) {
  struct Case {
    std::string page, marked;
  };
  // Digits count from player 0, so "011000" is players 1 and 2. The carriage return inside
  // "Ot\rher" is dropped by the reader and the name still matches; the Ctrl-Z byte ends the text,
  // so that tag never reaches its ">".
  const Case cases[] = {
      // Both players whose names compare equal are marked.
      {"<!--ZOR INVALID Some Player--!>", "011000"},
      {"<!--ZOR INVALID sOME pLAYER--!>", "011000"},
      {"<!--ZOR INVALID Some Player --!>", "000100"},
      {"<!--ZOR INVALID Other--!><!--ZOR INVALID Moderator--!>", "100010"},
      {"<!--ZOR INVALID --!>", "000001"},
      {"<table><tr><td>1:00<!--ZOR INVALID Other--!></td></tr></table>", "000010"},
      {"<p>x</p>\r\n<!--ZOR INVALID Ot\rher--!>", "000010"},
      // Near misses.
      {"<!--ZOR INVALID Some Player-->", "000000"},
      {"<!--zor INVALID Some Player--!>", "000000"},
      {"<!--ZOR invalid Some Player--!>", "000000"},
      {"<!-- ZOR INVALID Some Player--!>", "000000"},
      {"<!--ZOR  INVALID Some Player--!>", "000000"},
      {"<!--ZOR INVALIDSome Player--!>", "000000"},
      {"<!--ZOR INVALID--!>", "000000"},
      {"<!--ZOR INVALID Nobody--!>", "000000"},
      {"<!--ZOR INVALID Some>Player--!>", "000000"},
      {"<!--ZOR INVALID Other--!", "000000"},
      {"<!--ZOR INVALID Other\x1a--!>", "000000"},
      {"!--ZOR INVALID Other--!>", "000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(marked_by(c.page), c.marked) << c.page;
}

TEST_F(InvalidMarksTest, ATagOverTheCapacityEndsTheSearch) {
  const std::string other = "<!--ZOR INVALID Other--!>";
  const std::string moderator = "<!--ZOR INVALID Moderator--!>";
  // The mark is 16 + 9 + 4 = 29 characters long, so 28 are needed. Other's mark needs 24 and still
  // fits at 27, which is why the second check finds Other alone.
  const int fits = static_cast<int>(moderator.size()) - 1;  // its tag text, "<" not counted
  EXPECT_EQ(marked_by(other + moderator, fits), "100010");
  EXPECT_EQ(marked_by(other + moderator, fits - 1), "000010");
  // The stray "<" opens a tag that runs through 28 x's and on into Other's mark, past the
  // capacity: the search ends there, and Moderator, found before it, stays.
  EXPECT_EQ(marked_by(moderator + "<" + std::string(fits, 'x') + other, fits), "100000");

  // The same at the real capacity, with a name that fills it.
  std::string& long_name = table_[4].display_name;
  // 16 characters stand before the name and 4 after it, so the mark has capacity - 19 + 20 =
  // capacity + 1 characters, and exactly the capacity without its "<".
  long_name = std::string(roster::kPageTextCapacity - 19, 'o');
  std::string full = "<!--ZOR INVALID " + long_name + "--!>";
  ASSERT_EQ(full.size(), static_cast<std::size_t>(roster::kPageTextCapacity) + 1);
  EXPECT_EQ(marked_by(full), "000010");
  // long_name refers to the table's own entry, so the player's name grows along with the mark: the
  // names still agree and the length alone makes the search fail.
  long_name += 'o';
  EXPECT_EQ(marked_by("<!--ZOR INVALID " + long_name + "--!>"), "000000");
}

TEST_F(InvalidMarksTest, ReadsTheModeratorsPageFile) {
  const platform::TestDir test_dir;
  const std::string& root = test_dir.root();
  std::filesystem::create_directories(root + "/lc");
  platform::write_file(root + "/lc/mod.htm", "<!--ZOR INVALID Other--!>");
  table_[0].page_id = "mod";
  PageText scratch;
  std::vector<int> marked;
  find_invalid_marks(table_, 0, platform::WorkDir{root}, scratch, &marked);
  EXPECT_EQ(marked, std::vector<int>{4});
  marked.clear();
  table_[0].page_id = "absent";
  find_invalid_marks(table_, 0, platform::WorkDir{root}, scratch, &marked);
  EXPECT_TRUE(marked.empty());
}

TEST_F(InvalidMarksTest, AnyBytesAreSearched) {
  // The fixed seed makes each run build the same pages.
  std::mt19937 rng(99);
  const std::string pieces[] = {"<", ">", "!--ZOR ", "INVALID ", "Other", "--!>", "\r", "x"};
  for (int round = 0; round < 5000; ++round) {
    std::string page;
    for (int i = static_cast<int>(rng() % 20); i > 0; --i) {
      page +=
          rng() % 3 ? pieces[rng() % std::size(pieces)] : std::string(1, static_cast<char>(rng()));
    }
    // Capacities run from 1 to 30, so marks that fit and tags that end the search both occur: a
    // mark for Other needs 24.
    std::string marks = marked_by(page, 1 + static_cast<int>(rng() % 30));
    // Only Other can be named by these pieces (Moderator and Some Player never are).
    ASSERT_EQ(marks.substr(0, 4), "0000") << page;
  }
}

}  // namespace
}  // namespace rankgen
