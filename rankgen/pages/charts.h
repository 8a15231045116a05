// The pictures of the site, as inline SVG text: each chart is a pure function from plain values
// to the text of one <svg> element, appended to a string, so that a page only places it.
//
// Every chart has role="img", a <title> and a <desc> that name it for screen readers (through
// aria-labelledby), a viewBox and no fixed size, so that it takes the width the page gives it,
// and presentation attributes in the site's dark colours, which a template's CSS may override.
// It is well-formed XML: every text in it is taken as a name of the roster (its tags left out,
// "&", "<", ">" and '"' escaped, control bytes dropped). Nothing in it depends on anything but
// the values given (no clock, no counter), so a page that did not change is the same bytes.
//
// The geometry can be read back: the ends of each axis carry their values as labels standing at
// the exact coordinate they name (class "x-from", "x-to", "y-from", "y-to"; a text's x for the
// dates, its y, centred, for the times), and every value is drawn at a coordinate that follows
// linearly from them, to a tenth of a unit.
#ifndef RANKGEN_PAGES_CHARTS_H_
#define RANKGEN_PAGES_CHARTS_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "rankgen/standings/story.h"
#include "roster/capacities.h"

namespace rankgen {

/// How a chart is named: `id` is unique on its page (the chart's ids are "ID-t" and "ID-d").
struct ChartText {
  std::string_view id;
  std::string_view title;
  std::string_view desc;
};

/// The record of one stage and difficulty over time, a step chart: time (longer up) over the
/// days from `first_day` to `last_day`, one dot and one label with the holders per step, each
/// step drawn on to the next one and the last to `last_day`. REQUIRES: steps not empty, in
/// order of days, all of them within first_day..last_day.
struct RecordChart {
  ChartText text;
  std::span<const RecordStep> steps;
  std::int32_t first_day = 0;
  std::int32_t last_day = 0;
  std::string_view first_date;  // of first_day, "2026-12-23", and of last_day
  std::string_view last_date;
};
void append_record_chart(const RecordChart& chart, std::string* svg);

enum class RecordMark : std::uint8_t { kNone, kShared, kUntied };

/// A player's points on every stage and difficulty: three rows of twenty bars (a row per
/// difficulty, Agent at the top, the stages from Dam on the left), a bar's height its points out
/// of 100, with a mark above the bar of each record the player holds.
struct PointsChart {
  ChartText text;
  std::array<std::array<std::int32_t, roster::kDifficultyCount>, roster::kStageCount> points{};
  std::array<std::array<RecordMark, roster::kDifficultyCount>, roster::kStageCount> marks{};
};
void append_points_chart(const PointsChart& chart, std::string* svg);

/// A player's new and better times on a timeline: a row per difficulty, a dot per step at its
/// day, records larger. REQUIRES: steps not empty, in order of days.
struct StepTimeline {
  ChartText text;
  std::span<const PlayerStep> steps;
};
void append_step_timeline(const StepTimeline& timeline, std::string* svg);

/// Appends a roster name (or any text) as XML character data: tags left out, as in a page's
/// title, "&", "<", ">" and '"' escaped, control bytes dropped.
void append_plain_text(std::string_view text, std::string* out);

/// A time as the history and the charts write it: "1:05", "1:02:03", "-" for no time (kNoTime).
void append_time(std::int32_t seconds, std::string* out);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_CHARTS_H_
