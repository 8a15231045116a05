// The clock and the texts of time: a number of seconds as clock text and the date stamp that
// closes a page, which every ranking page writes besides plain numbers, straight into the page at
// its current position and nothing else (no line break, no padding beyond the formats below); and
// the date and time with its offset from UTC that the data, the history and the feed carry.
//
// The clock is handed in, so that tests can fix the time and the zone; the run's default reads the
// system clock as local time. It is read anew for every page, so the pages of one run may carry
// stamps a minute apart.
#ifndef RANKGEN_CORE_TIME_TEXT_H_
#define RANKGEN_CORE_TIME_TEXT_H_

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "platform/atomic_writer.h"

namespace rankgen {

/// Gives the current local time, broken down (year, month, day, hour, minute are read).
using LocalClock = std::function<std::tm()>;

/// The system clock as local time.
LocalClock system_local_clock();

/// Writes `seconds` as "%2d:%02d" (minutes and seconds, " 9:59") below one hour and as
/// "%d:%02d:%02d" from one hour on ("6:40:00"). REQUIRES: seconds >= 0.
void write_time_text(platform::AtomicWriter& out, std::int32_t seconds);

/// Writes the date stamp of the time `clock` gives: "January 1, 2024 12:05 AM" (the month's
/// English name, the day and hour without padding, a 12-hour clock, nothing after the M).
void write_date_stamp(platform::AtomicWriter& out, const LocalClock& clock);

/// The date and time `local` stands for, with its offset from UTC (platform::utc_offset_seconds),
/// in RFC 3339: "2026-12-23T15:20:31+01:00".
std::string rfc3339_time(const std::tm& local);

}  // namespace rankgen

#endif  // RANKGEN_CORE_TIME_TEXT_H_
