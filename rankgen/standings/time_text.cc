/*
 * Formats durations and date stamps into a local buffer and writes them to an AtomicWriter. The
 * date comes from a callable clock, so a caller can pass a fixed time in place of
 * system_local_clock.
 */
#include "rankgen/standings/time_text.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "platform/system.h"

namespace rankgen {
namespace {

constexpr std::array<std::string_view, 12> month_names = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

}  // namespace

LocalClock system_local_clock() {
  return [] { return platform::local_time(std::time(nullptr)); };
}

void write_time_text(platform::AtomicWriter& out, std::int32_t seconds) {
  char text[32];
  int n;
  // Under an hour the minutes are blank-padded to two places, so 65 gives " 1:05"; 3661 gives
  // "1:01:01".
  if (seconds < 3600) {
    n = std::snprintf(text, sizeof text, "%2d:%02d", static_cast<int>(seconds / 60),
                      static_cast<int>(seconds % 60));
  } else {
    n = std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  }
  out.write(std::string_view(text, static_cast<std::size_t>(n)));
}

void write_date_stamp(platform::AtomicWriter& out, const LocalClock& clock) {
  const std::tm now = clock();
  // A clock handed in by a caller is not trusted to keep the month in range.
  const int month = ((now.tm_mon % 12) + 12) % 12;
  // Hours 0 and 12 both become 12, and 13 becomes (13 + 11) % 12 + 1 = 1.
  const int hour12 = (now.tm_hour + 11) % 12 + 1;
  char text[96];
  // %s needs terminated text, which data() gives here because each view spans a whole literal.
  int n = std::snprintf(text, sizeof text, "%s %d, %d %d:%02d %cM",
                        month_names[static_cast<std::size_t>(month)].data(), now.tm_mday,
                        now.tm_year + 1900, hour12, now.tm_min, now.tm_hour < 12 ? 'A' : 'P');
  out.write(std::string_view(text, static_cast<std::size_t>(n)));
}

}  // namespace rankgen
