#include "roster/roster_reader.h"

#include <gtest/gtest.h>

namespace roster {
namespace {

TEST(CompareNames, FoldsOnlyAsciiCapitals) {
  EXPECT_EQ(compare_names("Some Player", "some player"), 0);
  EXPECT_LT(compare_names("_x", "a"), 0);
  EXPECT_LT(compare_names("abc", "abcd"), 0);
  EXPECT_GT(compare_names("\xC9", "z"), 0);
}

}  // namespace
}  // namespace roster
