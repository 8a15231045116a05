#include "platform/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using namespace std::string_literals;

// Only A to Z have a case: the bytes just outside the range ('@', '[', '`', '{') and every byte
// above 127 stay as they are, so a name in any encoding keeps its bytes.
TEST(AsciiTextTest, OnlyAsciiLettersHaveACase) {
  EXPECT_EQ(lower_ascii("@AZ[`az{ \xC3\x89\xE9\x80"s), "@az[`az{ \xC3\x89\xE9\x80"s);
  EXPECT_TRUE(starts_with_ignoring_case("<TaBlE border=1>", "<table"));
  EXPECT_TRUE(starts_with_ignoring_case("zor", "zor"));
  EXPECT_FALSE(starts_with_ignoring_case("zo", "zor"));
  EXPECT_FALSE(starts_with_ignoring_case("\xDAor", "zor"));  // 0xDA is 'Z' | 0x80

  struct Case {
    std::string a, b;
    int sign;
  };
  const Case cases[] = {
      {"anna", "ANNA", 0}, {"Anna", "anne", -1},
      {"Ann", "anna", -1}, {"_x", "ax", -1},  // '_' (95) sorts before 'a' although it is after 'A'
      {"\xE9", "z", 1},                       // bytes above 127 after every ASCII byte
      {"", "", 0},
  };
  for (const Case& c : cases) {
    const int d = compare_ignoring_case(c.a, c.b);
    EXPECT_EQ((d > 0) - (d < 0), c.sign) << c.a << " " << c.b;
    const int back = compare_ignoring_case(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.a << " " << c.b;
  }
}

TEST(AsciiTextTest, TrimTakesOnlySpaces) {
  EXPECT_EQ(trim_spaces("  a b  "), "a b");
  EXPECT_EQ(trim_spaces("   "), "");
  EXPECT_EQ(trim_spaces("\ta\t"), "\ta\t");
  EXPECT_EQ(trim_blanks(" \ta b\t "), "a b");
  EXPECT_EQ(trim_blanks("\t \t"), "");
  EXPECT_EQ(trim_blanks("a\nb"), "a\nb");
}

TEST(AsciiTextTest, MessagesShowOutsideBytesAsHex) {
  EXPECT_EQ(printable(" ~\x1F\x7F\x00\xE9\"\\"s), " ~\\x1F\\x7F\\x00\\xE9\"\\");
  EXPECT_EQ(quoted("Zo\xC3\xAB"), "\"Zo\\xC3\\xAB\"");
  EXPECT_EQ(printable("abcdef", 6), "abcdef");
  EXPECT_EQ(printable("abcdefg", 6), "abcdef...");
  EXPECT_EQ(quoted("abcdef", 6), "\"abcdef\"");
  EXPECT_EQ(quoted("abcdefg", 6), "\"abcdef...\"");
  // The cut counts bytes of the text, before they are written as hex.
  EXPECT_EQ(quoted("\x01\x02\x03", 2), "\"\\x01\\x02...\"");
}

// Only bytes above 127 are encoded: a "%" or a blank of an address is the operator's to write.
TEST(AsciiTextTest, LinksCarryHighBytesPercentEncoded) {
  std::string out;
  append_link_text(out, "zo\xC3\xAB\xE9\x7F%20-_.~/a?b=1");
  EXPECT_EQ(out, "zo%C3%AB%E9\x7F%20-_.~/a?b=1");
}

}  // namespace
}  // namespace platform
