#include "rankgen/standings/story.h"

namespace rankgen {
namespace {

std::int32_t digits(std::string_view text) {
  std::int32_t value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::int32_t day_of_date(std::string_view date) {
  // Days from the civil calendar (proleptic Gregorian), counting years from March so that the
  // leap day is the last of its year.
  std::int32_t y = digits(date.substr(0, 4));
  const std::int32_t m = digits(date.substr(5, 2));
  const std::int32_t d = digits(date.substr(8, 2));
  if (m <= 2) --y;
  const std::int32_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int32_t year_of_era = y - era * 400;
  const std::int32_t day_of_year = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int32_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

}  // namespace rankgen
