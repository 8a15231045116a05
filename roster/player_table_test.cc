/*
 * Checks the order that compare_names gives and that sort_by_display_name keeps records with equal
 * names in file order.
 */
#include "roster/player_table.h"

#include <gtest/gtest.h>

#include <string>

namespace roster {
namespace {

// compare_names promises a sign and no particular value, so results are reduced to -1, 0 or 1.
int sign(int x) { return (x > 0) - (x < 0); }

TEST(CompareNames, FoldsOnlyAsciiCapitals) {
  const struct {
    std::string a, b;
    int order;
  } cases[] = {
      {"Some Player", "some player", 0},
      {"", "", 0},
      {"", "a", -1},
      {"abc", "abcd", -1},
      {"ABC", "abcd", -1},
      {"_x", "a", -1},  // "_" (95) sorts before every letter once capitals are folded
      {"_x", "A", -1},
      {"[", "a", -1},
      {"Z", "[", 1},  // folded "z" (122) is above "[" (91)
      {"9", "a", -1},
      {"\xC9", "z", 1},  // bytes above 127 compare unsigned and are not folded
      {"\xC9", "\xE9", -1},
      {std::string("a\0b", 3), std::string("a\0c", 3), -1},
      {std::string("a\0", 2), "a", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(compare_names(c.a, c.b)), c.order) << '"' << c.a << "\" vs \"" << c.b << '"';
    // Swapping the arguments must flip the sign, or a sort would have no consistent order.
    EXPECT_EQ(sign(compare_names(c.b, c.a)), -c.order) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
}

TEST(SortByDisplayName, EqualNamesKeepFileOrder) {
  PlayerTable table;
  const char* const rows[][2] = {{"1", "bo"}, {"2", "Ann"}, {"3", "BO"},  {"4", "_z"},
                                 {"5", "Bo"}, {"6", "ann"}, {"7", "bob"}, {"8", "bo"}};
  for (const auto& row : rows) {
    PlayerRecord& p = table.records.emplace_back();
    p.page_id = row[0];
    p.display_name = row[1];
  }
  sort_by_display_name(table);
  std::string order;
  for (const PlayerRecord& p : table.records) order += p.page_id;
  // The ids are the file positions: "_z" (4), the Anns (2, 6), the four that fold to "bo" (1, 3,
  // 5, 8), then "bob" (7).
  EXPECT_EQ(order, "42613587");
}

}  // namespace
}  // namespace roster
