#include "rankgen/core/time_text.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "platform/requires.h"
#include "platform/system.h"

namespace rankgen {
namespace {

constexpr std::array<std::string_view, 12> month_names = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Two decimal digits of 0 to 99 at `at`.
char* put_two_digits(char* at, int value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
  return at + 2;
}

}  // namespace

LocalClock system_local_clock() {
  return [] { return platform::local_time(std::time(nullptr)); };
}

// A page writes one time per cell, thousands per page, so the text is built by hand rather than
// through a formatted print (which parses its format and checks the locale at every call).
void write_time_text(platform::AtomicWriter& out, std::int32_t seconds) {
  RANKGEN_REQUIRES(seconds >= 0);
  char text[32];
  char* end = text;
  if (seconds < 3600) {
    const int minutes = seconds / 60;
    if (minutes < 10) {
      *end++ = ' ';
      *end++ = static_cast<char>('0' + minutes);
    } else {
      end = put_two_digits(end, minutes);
    }
  } else {
    end = std::to_chars(end, text + sizeof text, seconds / 3600).ptr;
    *end++ = ':';
    end = put_two_digits(end, seconds / 60 % 60);
  }
  *end++ = ':';
  end = put_two_digits(end, seconds % 60);
  out.write(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void write_date_stamp(platform::AtomicWriter& out, const LocalClock& clock) {
  const std::tm now = clock();
  // A clock handed in by a caller is not trusted to keep the month in range.
  const int month = ((now.tm_mon % 12) + 12) % 12;
  const int hour12 = (now.tm_hour + 11) % 12 + 1;
  char text[96];
  int n = std::snprintf(text, sizeof text, "%s %d, %d %d:%02d %cM",
                        month_names[static_cast<std::size_t>(month)].data(), now.tm_mday,
                        now.tm_year + 1900, hour12, now.tm_min, now.tm_hour < 12 ? 'A' : 'P');
  out.write(std::string_view(text, static_cast<std::size_t>(n)));
}

std::string rfc3339_time(const std::tm& local) {
  const long offset = platform::utc_offset_seconds(local);
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, offset < 0 ? '-' : '+', minutes / 60 % 100, minutes % 60);
  return text;
}

}  // namespace rankgen
