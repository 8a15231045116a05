#include "rankgen/pages/charts.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace rankgen {
namespace {

// Colours of the site's dark design, each with a contrast of at least 4.5 to 1 on its
// background #0D1013 (the labels) or 3 to 1 (the marks and lines).
constexpr std::string_view kTextColour = "#C9D4E0";
constexpr std::string_view kAxisColour = "#5A6573";
constexpr std::string_view kLineColour = "#8EC5FF";
constexpr std::string_view kBarColour = "#5B8DEF";
constexpr std::string_view kRecordColour = "#FFD166";
constexpr std::string_view kNewColour = "#B8C2CE";
constexpr std::string_view kSharedColour = "#F4A261";

// Numbers go straight into the text: a chart has hundreds of them and a site a thousand charts.
void append_int(std::int64_t value, std::string* out) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out->append(digits, end);
}

// A coordinate to a tenth, in the C locale's form whatever the process's locale.
void append_coordinate(double value, std::string* out) {
  const long tenths = std::lround(value * 10);
  if (tenths < 0) *out += '-';
  const long magnitude = tenths < 0 ? -tenths : tenths;
  append_int(magnitude / 10, out);
  if (magnitude % 10 != 0) {
    *out += '.';
    *out += static_cast<char>('0' + magnitude % 10);
  }
}

void append_attribute(std::string_view name, double value, std::string* out) {
  *out += ' ';
  *out += name;
  *out += "=\"";
  append_coordinate(value, out);
  *out += '"';
}

void append_text_attribute(std::string_view name, std::string_view value, std::string* out) {
  *out += ' ';
  *out += name;
  *out += "=\"";
  *out += value;
  *out += '"';
}

// The opening of every chart: its size, its names for screen readers and its default text style.
void open_svg(const ChartText& text, int width, int height, std::string_view kind, std::string* out,
              std::string_view font_size = "12") {
  *out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart ";
  *out += kind;
  *out += "\" viewBox=\"0 0 ";
  append_int(width, out);
  *out += ' ';
  append_int(height, out);
  *out += "\" role=\"img\" aria-labelledby=\"";
  append_plain_text(text.id, out);
  *out += "-t ";
  append_plain_text(text.id, out);
  *out += "-d\" font-family=\"system-ui,sans-serif\" font-size=\"";
  *out += font_size;
  *out += "\" fill=\"";
  *out += kTextColour;
  *out += "\"><title id=\"";
  append_plain_text(text.id, out);
  *out += "-t\">";
  append_plain_text(text.title, out);
  *out += "</title><desc id=\"";
  append_plain_text(text.id, out);
  *out += "-d\">";
  append_plain_text(text.desc, out);
  *out += "</desc>";
}

void append_label(std::string_view cls, double x, double y, std::string_view anchor,
                  std::string_view text, std::string* out) {
  *out += "<text class=\"";
  *out += cls;
  *out += '"';
  append_attribute("x", x, out);
  append_attribute("y", y, out);
  if (anchor != "start") append_text_attribute("text-anchor", anchor, out);
  *out += '>';
  append_plain_text(text, out);
  *out += "</text>";
}

// A label whose y is the centre of its text, so that it stands at the value it names.
void append_y_label(std::string_view cls, double x, double y, std::string_view text,
                    std::string* out) {
  *out += "<text class=\"";
  *out += cls;
  *out += '"';
  append_attribute("x", x, out);
  append_attribute("y", y, out);
  *out += " text-anchor=\"end\" dominant-baseline=\"middle\">";
  append_plain_text(text, out);
  *out += "</text>";
}

void append_line(std::string_view cls, double x1, double y1, double x2, double y2,
                 std::string_view colour, std::string* out) {
  *out += "<line class=\"";
  *out += cls;
  *out += '"';
  append_attribute("x1", x1, out);
  append_attribute("y1", y1, out);
  append_attribute("x2", x2, out);
  append_attribute("y2", y2, out);
  append_text_attribute("stroke", colour, out);
  *out += "/>";
}

void append_circle(std::string_view cls, double cx, double cy, double r, std::string_view fill,
                   std::string* out) {
  *out += "<circle class=\"";
  *out += cls;
  *out += '"';
  append_attribute("cx", cx, out);
  append_attribute("cy", cy, out);
  append_attribute("r", r, out);
  append_text_attribute("fill", fill, out);
  *out += "/>";
}

std::string time_text(std::int32_t seconds) {
  std::string text;
  append_time(seconds, &text);
  return text;
}

// Days onto the width from `left` to `right`. A span of one day puts every day on the left.
struct DayScale {
  std::int32_t first;
  std::int32_t last;
  double left;
  double right;
  double operator()(std::int32_t day) const {
    if (last <= first) return left;
    return left + (right - left) * static_cast<double>(day - first) / (last - first);
  }
};

// The date labels of a day axis: both ends, or one when the span is one day.
void append_day_axis(const DayScale& x, std::string_view first_date, std::string_view last_date,
                     double y, std::string* out) {
  append_label("x-from", x.left, y, "start", first_date, out);
  if (x.last > x.first) append_label("x-to", x.right, y, "end", last_date, out);
}

std::string holders_text(const std::vector<std::string>& holders) {
  std::string text;
  for (std::size_t i = 0; i < holders.size(); ++i) {
    if (i > 0) text += ", ";
    text += holders[i];
  }
  return text;
}

}  // namespace

void append_plain_text(std::string_view text, std::string* out) {
  bool in_tag = false;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (in_tag) {
      in_tag = c != '>';
    } else if (c == '<') {
      in_tag = true;
    } else if (c == '&') {
      *out += "&amp;";
    } else if (c == '>') {
      *out += "&gt;";
    } else if (c == '"') {
      *out += "&quot;";
    } else if (c >= 0x20 && c != 0x7f) {
      *out += ch;
    } else if (c == '\t') {
      *out += ' ';
    }
  }
}

void append_time(std::int32_t seconds, std::string* out) {
  if (seconds == roster::kNoTime) {
    *out += '-';
    return;
  }
  char text[32];
  if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  }
  *out += text;
}

// Record chart: 320 by 160, the plot from (44, 18) to (310, 128), dates below it.
void append_record_chart(const RecordChart& chart, std::string* out) {
  constexpr double kLeft = 44, kRight = 310, kTop = 18, kBottom = 128;
  open_svg(chart.text, 320, 150, "record-chart", out, "11");
  std::int32_t high = chart.steps.front().time;
  std::int32_t low = high;
  for (const RecordStep& s : chart.steps) {
    high = std::max(high, s.time);
    low = std::min(low, s.time);
  }
  const DayScale x{chart.first_day, chart.last_day, kLeft, kRight};
  // One time only stands in the middle of the height.
  const auto y = [&](std::int32_t t) {
    if (high == low) return (kTop + kBottom) / 2;
    return kTop + (kBottom - kTop) * static_cast<double>(high - t) / (high - low);
  };
  append_line("axis", kLeft, kBottom, kRight, kBottom, kAxisColour, out);
  append_line("axis", kLeft, kTop, kLeft, kBottom, kAxisColour, out);
  append_y_label("y-from", kLeft - 4, y(high), time_text(high), out);
  if (high != low) append_y_label("y-to", kLeft - 4, y(low), time_text(low), out);
  append_day_axis(x, chart.first_date, chart.last_date, kBottom + 16, out);
  // The steps as one line: along each record to the day the next one was set, then down to it.
  *out += "<path class=\"steps\" fill=\"none\" stroke-width=\"2\"";
  append_text_attribute("stroke", kLineColour, out);
  *out += " d=\"";
  for (std::size_t i = 0; i < chart.steps.size(); ++i) {
    const RecordStep& s = chart.steps[i];
    *out += i == 0 ? "M" : "V";
    if (i == 0) {
      append_coordinate(x(s.day), out);
      *out += ' ';
    }
    append_coordinate(y(s.time), out);
    *out += 'H';
    append_coordinate(i + 1 < chart.steps.size() ? x(chart.steps[i + 1].day) : x(chart.last_day),
                      out);
  }
  *out += "\"/>";
  for (const RecordStep& s : chart.steps) {
    append_circle("step", x(s.day), y(s.time), 3, kLineColour, out);
  }
  // The holders above each step, the later half of the chart's labels ending at their dot so
  // that they stay inside it.
  for (const RecordStep& s : chart.steps) {
    const double at = x(s.day);
    const bool right_half = at > (kLeft + kRight) / 2;
    append_label("holders", right_half ? at - 4 : at + 4, y(s.time) - 6,
                 right_half ? "end" : "start", holders_text(s.holders), out);
  }
  *out += "</svg>";
}

// Points chart: 420 by 296, narrow enough to be read on a phone; per difficulty its name, then a
// row of twenty bars 0 to 100 points high.
void append_points_chart(const PointsChart& chart, std::string* out) {
  constexpr double kLeft = 30, kRight = 416, kRowHeight = 92, kBarTop = 26, kBarHeight = 60;
  constexpr double kSlot = (kRight - kLeft) / roster::kStageCount;
  constexpr double kBarWidth = kSlot - 5;
  open_svg(chart.text, 420, 296, "points-chart", out);
  for (int d = 0; d < roster::kDifficultyCount; ++d) {
    const double top = 4 + d * kRowHeight + kBarTop;  // the height of 100 points
    const double base = top + kBarHeight;             // of 0 points
    const auto du = static_cast<std::size_t>(d);
    append_label("row", kLeft, top - 14, "start",
                 roster::difficulty_names[static_cast<std::size_t>(d)], out);
    append_y_label("y-from", kLeft - 4, top, "100", out);
    append_y_label("y-to", kLeft - 4, base, "0", out);
    append_line("grid", kLeft, top, kRight, top, kAxisColour, out);
    append_line("axis", kLeft, base, kRight, base, kAxisColour, out);
    // The bars of a row share their colour; the marks come after them, so that none is hidden.
    *out += "<g class=\"bars\"";
    append_text_attribute("fill", kBarColour, out);
    *out += '>';
    for (int s = 0; s < roster::kStageCount; ++s) {
      const double points = std::clamp(chart.points[static_cast<std::size_t>(s)][du], 0, 100);
      const double height = kBarHeight * points / 100;
      *out += "<rect";
      append_attribute("x", kLeft + s * kSlot + 2.5, out);
      append_attribute("y", base - height, out);
      append_attribute("width", kBarWidth, out);
      append_attribute("height", height, out);
      *out += "/>";
    }
    *out += "</g>";
    for (int s = 0; s < roster::kStageCount; ++s) {
      const auto su = static_cast<std::size_t>(s);
      if (chart.marks[su][du] == RecordMark::kNone) continue;
      const double points = std::clamp(chart.points[su][du], 0, 100);
      const bool untied = chart.marks[su][du] == RecordMark::kUntied;
      append_circle(untied ? "record untied" : "record shared",
                    kLeft + s * kSlot + 2.5 + kBarWidth / 2, base - kBarHeight * points / 100 - 7,
                    4, untied ? kRecordColour : kSharedColour, out);
    }
  }
  // The stage numbers under the last row, so that a bar's stage is read without counting.
  const double base = 4 + 2 * kRowHeight + kBarTop + kBarHeight;
  *out += "<g class=\"stages\" text-anchor=\"middle\">";
  for (int s = 0; s < roster::kStageCount; ++s) {
    *out += "<text";
    append_attribute("x", kLeft + s * kSlot + kSlot / 2, out);
    append_attribute("y", base + 12, out);
    *out += '>';
    append_int(s + 1, out);
    *out += "</text>";
  }
  *out += "</g>";
  *out += "</svg>";
}

// Timeline: 420 by 122; a row per difficulty, the days below, then what the dots mean.
void append_step_timeline(const StepTimeline& timeline, std::string* out) {
  constexpr double kLeft = 94, kRight = 410, kFirstRow = 14, kRowGap = 26;
  open_svg(timeline.text, 420, 122, "timeline", out);
  const std::int32_t first = timeline.steps.front().day;
  const std::int32_t last = timeline.steps.back().day;
  const DayScale x{first, last, kLeft, kRight};
  for (int d = 0; d < roster::kDifficultyCount; ++d) {
    const double row = kFirstRow + d * kRowGap;
    append_label("row", 4, row + 4, "start", roster::difficulty_names[static_cast<std::size_t>(d)],
                 out);
    append_line("axis", kLeft, row, kRight, row, kAxisColour, out);
  }
  append_day_axis(x, timeline.steps.front().date, timeline.steps.back().date,
                  kFirstRow + 2 * kRowGap + 24, out);
  for (const PlayerStep& s : timeline.steps) {
    const double row = kFirstRow + s.difficulty * kRowGap;
    switch (s.kind) {
      case PlayerStepKind::kNewTime:
        append_circle("new", x(s.day), row, 4, kNewColour, out);
        break;
      case PlayerStepKind::kBetter:
        append_circle("better", x(s.day), row, 4, kLineColour, out);
        break;
      case PlayerStepKind::kRecord:
        append_circle("record untied", x(s.day), row, 6, kRecordColour, out);
        break;
      case PlayerStepKind::kSharedRecord:
        append_circle("record shared", x(s.day), row, 6, kSharedColour, out);
        break;
    }
  }
  // What the dots mean, in words: colour is not the only sign (the records are larger).
  const double legend = kFirstRow + 2 * kRowGap + 48;
  constexpr double kKey = 8;
  append_circle("legend", kKey, legend - 4, 4, kNewColour, out);
  append_label("legend", kKey + 8, legend, "start", "new time", out);
  append_circle("legend", kKey + 74, legend - 4, 4, kLineColour, out);
  append_label("legend", kKey + 82, legend, "start", "better", out);
  append_circle("legend", kKey + 134, legend - 4, 6, kRecordColour, out);
  append_label("legend", kKey + 144, legend, "start", "record", out);
  append_circle("legend", kKey + 200, legend - 4, 6, kSharedColour, out);
  append_label("legend", kKey + 210, legend, "start", "shared record", out);
  *out += "</svg>";
}

}  // namespace rankgen
