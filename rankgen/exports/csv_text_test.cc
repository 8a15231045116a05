#include "rankgen/exports/csv_text.h"

#include <gtest/gtest.h>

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
      {"a\rb", "\"a\rb\""},
      {"a\nb", "\"a\nb\""},
      {"Bj\xF6rk", "Bj\xF6rk"},
  };
  for (const auto& [text, field] : cases) {
    std::string out = "x,";
    append_csv_field(out, text);
    EXPECT_EQ(out, "x," + field) << "text: " << text;
  }
}

}  // namespace
}  // namespace rankgen
