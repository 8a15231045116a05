/*
 * Checks the clock text, the date stamp and the RFC 3339 time against exact strings. The first two
 * are written through a fixture to a file and read back, so a stray space or line break would fail
 * the comparison. Most stamps come from fixed clocks; one test compares the system clock with the
 * C library's local time.
 */
#include "rankgen/core/time_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/system.h"
#include "platform/test_dir.h"

namespace rankgen {
namespace {

// Writes through a real AtomicWriter, as the pages do, and gives back what reached the file.
class TimeTextTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = test_dir_.path("out.htm"); }
  template <typename Write>
  std::string written(Write write) {
    platform::AtomicWriter out;
    EXPECT_TRUE(out.open(path_));
    write(out);
    // The file is read only after the commit; every call reuses the same path.
    EXPECT_TRUE(out.commit());
    return platform::read_text_file(path_);
  }
  const platform::TestDir test_dir_;
  std::string path_;
};

TEST_F(TimeTextTest, ClockTextOfSeconds) {
  // Values sit on both sides of each change of form: 599 and 600 for the padding space, 3599 and
  // 3600 for the hours. The largest 32-bit value is 596523 hours with 847 seconds left, hence
  // 14:07.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, " 0:00"},          {5, " 0:05"},
      {59, " 0:59"},         {60, " 1:00"},
      {599, " 9:59"},        {600, "10:00"},
      {1200, "20:00"},       {3599, "59:59"},
      {3600, "1:00:00"},     {3661, "1:01:01"},
      {24000, "6:40:00"},    {72000, "20:00:00"},
      {360000, "100:00:00"}, {2147483647, "596523:14:07"}};
  for (const auto& [seconds, text] : cases) {
    // A plain copy, because C++17 does not let a lambda capture a structured binding.
    const std::int32_t t = seconds;
    EXPECT_EQ(written([t](platform::AtomicWriter& out) { write_time_text(out, t); }), text)
        << seconds << " s";
  }
}

// Takes the year and month as people write them; std::tm counts years from 1900 and months from 0.
std::tm local(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = 59;  // seconds are never shown
  return t;
}

TEST_F(TimeTextTest, DateStampOnTheTwelveHourClock) {
  struct Case {
    std::tm when;
    const char* text;
  };
  // Hours 0 and 12 must both show as 12: (0 + 11) % 12 + 1 and (12 + 11) % 12 + 1 are 12, while 13
  // gives 1.
  const Case cases[] = {
      {local(2024, 1, 1, 0, 0), "January 1, 2024 12:00 AM"},
      {local(2024, 2, 29, 0, 30), "February 29, 2024 12:30 AM"},
      {local(2023, 3, 10, 9, 5), "March 10, 2023 9:05 AM"},
      {local(2023, 4, 30, 11, 59), "April 30, 2023 11:59 AM"},
      {local(2023, 6, 15, 12, 0), "June 15, 2023 12:00 PM"},
      {local(2023, 9, 2, 12, 59), "September 2, 2023 12:59 PM"},
      {local(2023, 11, 11, 13, 0), "November 11, 2023 1:00 PM"},
      {local(1999, 12, 31, 23, 59), "December 31, 1999 11:59 PM"},
  };
  for (const Case& c : cases) {
    LocalClock clock = [&c] { return c.when; };
    EXPECT_EQ(written([&](platform::AtomicWriter& out) { write_date_stamp(out, clock); }), c.text)
        << c.text;
  }
}

TEST_F(TimeTextTest, ClockIsReadForEveryStamp) {
  int calls = 0;
  // Each reading is a day later than the last, so a stamp that reused an earlier reading would
  // repeat May 1.
  LocalClock clock = [&calls] { return local(2024, 5, 1 + calls++, 8, 0); };
  EXPECT_EQ(written([&](platform::AtomicWriter& out) {
              write_date_stamp(out, clock);
              out.put('|');
              write_date_stamp(out, clock);
            }),
            "May 1, 2024 8:00 AM|May 2, 2024 8:00 AM");
}

TEST_F(TimeTextTest, SystemClockGivesTheLocalTime) {
  std::time_t now = std::time(nullptr);
  // Copied at once, since localtime returns a pointer to storage that later calls may overwrite.
  std::tm expected = *std::localtime(&now);
  std::tm got = system_local_clock()();
  // A minute may turn between the two readings; the day and year do not in practice.
  EXPECT_EQ(got.tm_year, expected.tm_year);
  EXPECT_EQ(got.tm_yday, expected.tm_yday);
}

TEST(Rfc3339Time, LocalTimeWithItsOffset) {
  std::tm t{};
  t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 23, t.tm_hour = 15, t.tm_min = 4, t.tm_sec = 9;
#ifdef _WIN32
  // Windows keeps no offset in the calendar time: the one of the local zone is written.
  t.tm_isdst = -1;
  // The expected zone comes from the same function, so this branch checks its layout, not the
  // offset itself.
  const long offset = platform::utc_offset_seconds(t);
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+',
                (offset < 0 ? -offset : offset) / 3600, (offset < 0 ? -offset : offset) / 60 % 60);
  EXPECT_EQ(rfc3339_time(t), "2026-12-23T15:04:09" + std::string(zone));
#else
  // This is -19800 seconds, or 330 minutes behind UTC: 330 / 60 gives 05 and 330 % 60 gives 30,
  // with the sign written separately.
  t.tm_gmtoff = -(5 * 3600 + 30 * 60);
  EXPECT_EQ(rfc3339_time(t), "2026-12-23T15:04:09-05:30");
#endif
}

}  // namespace
}  // namespace rankgen
