/*
 * Runs put_csv_field over pairs of a text and its expected field, covering plain texts, each
 * character that forces quotes, and a Latin-1 byte that passes unchanged.
 */
#include "rankgen/exports/csv_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rankgen {
namespace {

TEST(CsvText, QuotesOnlyFieldsThatNeedIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Gen Player 0001", "Gen Player 0001"},
      {"1:05", "1:05"},
      {"Edda <b>King</b>", "Edda <b>King</b>"},
      {"Smith, Jo", "\"Smith, Jo\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"\"\"", "\"\"\"\"\"\""},  // the most a field can take
      {"a\rb", "\"a\rb\""},
      {"a\nb", "\"a\nb\""},
      {"Bj\xF6rk", "Bj\xF6rk"},
  };
  for (const auto& [text, field] : cases) {
    // Exactly the room the header promises: two quotes get 2 * 2 + 2 = 6 bytes, and their field
    // fills all six.
    std::vector<char> room(csv_field_room(text.size()));
    char* end = put_csv_field(room.data(), text);
    EXPECT_LE(end, room.data() + room.size()) << "text: " << text;
    EXPECT_EQ(std::string(room.data(), end), field) << "text: " << text;
  }
}

}  // namespace
}  // namespace rankgen
