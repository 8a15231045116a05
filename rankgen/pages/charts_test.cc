#include "rankgen/pages/charts.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace rankgen {
namespace {

// The drawing read back as a reader of the page would: an attribute of every element of a class,
// and the axis ends' labels with their coordinates.
std::vector<double> attributes(const std::string& svg, const std::string& element,
                               const std::string& cls, const std::string& name) {
  std::vector<double> values;
  // Without a class: every such element (the bars of the points chart share theirs).
  const std::regex tag(cls.empty() ? "<" + element + " [^>]*>"
                                   : "<" + element + " class=\"" + cls + "\"[^>]*>");
  const std::regex attribute(" " + name + "=\"([-0-9.]+)\"");
  for (std::sregex_iterator it(svg.begin(), svg.end(), tag), end; it != end; ++it) {
    const std::string text = it->str();
    std::smatch m;
    if (std::regex_search(text, m, attribute)) values.push_back(std::stod(m[1]));
  }
  return values;
}

struct AxisEnd {
  double at = 0;
  std::string label;
};

// The axis end of class `cls`: its x (a date) or y (a time) and its text.
bool axis_end(const std::string& svg, const std::string& cls, const std::string& coordinate,
              AxisEnd* out) {
  const std::regex tag("<text class=\"" + cls + "\"[^>]* " + coordinate +
                       "=\"([-0-9.]+)\"[^>]*>([^<]*)</text>");
  std::smatch m;
  if (!std::regex_search(svg, m, tag)) return false;
  out->at = std::stod(m[1]);
  out->label = m[2];
  return true;
}

std::int32_t seconds_of(const std::string& clock) {
  return std::stoi(clock.substr(0, clock.find(':'))) * 60 +
         std::stoi(clock.substr(clock.find(':') + 1));
}

RecordStep step(std::string_view date, std::int32_t time, std::vector<std::string> holders) {
  RecordStep s;
  s.date = date;
  s.day = day_of_date(date);
  s.time = time;
  s.holders = std::move(holders);
  return s;
}

std::string record_chart(const std::vector<RecordStep>& steps, std::string_view first,
                         std::string_view last) {
  std::string svg;
  append_record_chart({{"c", "Dam, Agent", "The record"},
                       steps,
                       day_of_date(first),
                       day_of_date(last),
                       first,
                       last},
                      &svg);
  return svg;
}

TEST(DayOfDate, CountsFromTheEpochAcrossLeapDays) {
  EXPECT_EQ(day_of_date("1970-01-01"), 0);
  EXPECT_EQ(day_of_date("2000-03-01") - day_of_date("2000-02-28"), 2);  // 2000 is a leap year
  EXPECT_EQ(day_of_date("2100-03-01") - day_of_date("2100-02-28"), 1);  // 2100 is not
  EXPECT_EQ(day_of_date("2026-12-24"), 20811);
}

// Every step stands where the axes' own labels say its day and time are, to a pixel: what a
// reader of the picture takes from it is the history.
TEST(RecordChart, StepsReadBackAsTheirDaysAndTimes) {
  const std::vector<RecordStep> steps = {
      step("2026-06-03", 70, {"Rasmus"}), step("2026-06-17", 61, {"Lotte"}),
      step("2026-06-17", 58, {"Lotte"}), step("2026-12-16", 53, {"Ingrid", "Xander"})};
  const std::string svg = record_chart(steps, "2026-05-01", "2026-12-24");
  AxisEnd x0, x1, y0, y1;
  ASSERT_TRUE(axis_end(svg, "x-from", "x", &x0) && axis_end(svg, "x-to", "x", &x1));
  ASSERT_TRUE(axis_end(svg, "y-from", "y", &y0) && axis_end(svg, "y-to", "y", &y1));
  EXPECT_EQ(x0.label, "2026-05-01");
  EXPECT_EQ(x1.label, "2026-12-24");
  const std::vector<double> cx = attributes(svg, "circle", "step", "cx");
  const std::vector<double> cy = attributes(svg, "circle", "step", "cy");
  ASSERT_EQ(cx.size(), steps.size());
  ASSERT_EQ(cy.size(), steps.size());
  const double d0 = day_of_date(x0.label), d1 = day_of_date(x1.label);
  const double t0 = seconds_of(y0.label), t1 = seconds_of(y1.label);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].date);
    EXPECT_NEAR(d0 + (cx[i] - x0.at) * (d1 - d0) / (x1.at - x0.at), steps[i].day,
                (d1 - d0) / (x1.at - x0.at));
    EXPECT_NEAR(t0 + (cy[i] - y0.at) * (t1 - t0) / (y1.at - y0.at), steps[i].time,
                std::abs((t1 - t0) / (y1.at - y0.at)));
  }
  EXPECT_NE(svg.find(">Ingrid, Xander</text>"), std::string::npos);
  // The line runs on to the last day of the axis.
  EXPECT_NE(svg.find("H" + std::to_string(static_cast<int>(x1.at)) + "\""), std::string::npos);
}

// One day, or one time, has no span to spread over: the steps stand at the axis's one label.
TEST(RecordChart, OneDayAndOneTimeStandAtTheirOneLabel) {
  const std::string svg =
      record_chart({step("2026-12-24", 64, {"Q"}), step("2026-12-24", 64, {"Q", "R"})},
                   "2026-12-24", "2026-12-24");
  AxisEnd x0, y0, unused;
  ASSERT_TRUE(axis_end(svg, "x-from", "x", &x0) && axis_end(svg, "y-from", "y", &y0));
  EXPECT_FALSE(axis_end(svg, "x-to", "x", &unused));
  EXPECT_FALSE(axis_end(svg, "y-to", "y", &unused));
  for (double cx : attributes(svg, "circle", "step", "cx")) EXPECT_EQ(cx, x0.at);
  for (double cy : attributes(svg, "circle", "step", "cy")) EXPECT_EQ(cy, y0.at);
}

// Names are roster bytes meant as HTML; in the drawing they are text, so that it stays XML.
TEST(ChartText, NamesBecomePlainCharacterData) {
  const struct {
    std::string_view name;
    std::string_view text;
  } cases[] = {
      {"Edda <b>King</b>", "Edda King"},
      {"A & B \"C\" >", "A &amp; B &quot;C&quot; &gt;"},
      {std::string_view("tab\there\x01\x7f", 11), "tab here"},
      {"cut <b", "cut "},
      {"\xC3\xA9t\xE9", "\xC3\xA9t\xE9"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_plain_text(c.name, &out);
    EXPECT_EQ(out, c.text) << c.name;
  }
}

TEST(ChartText, EveryChartIsNamedForScreenReaders) {
  std::string svg = record_chart({step("2026-12-24", 64, {"Q"})}, "2026-12-24", "2026-12-24");
  EXPECT_TRUE(
      svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart record-chart\""));
  EXPECT_NE(svg.find("role=\"img\" aria-labelledby=\"c-t c-d\""), std::string::npos);
  EXPECT_NE(svg.find("<title id=\"c-t\">Dam, Agent</title><desc id=\"c-d\">The record</desc>"),
            std::string::npos);
  EXPECT_TRUE(svg.ends_with("</svg>"));
}

// A bar's height is its points out of 100 between its row's two grid lines, and the records are
// marked, each kind apart.
TEST(PointsChart, BarsReadBackAsThePoints) {
  PointsChart chart;
  chart.text = {"p", "Points", "Bars"};
  for (int s = 0; s < roster::kStageCount; ++s) {
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      chart.points[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)] =
          (s * 7 + d * 31) % 101;
    }
  }
  chart.marks[0][0] = RecordMark::kUntied;
  chart.marks[19][2] = RecordMark::kShared;
  chart.marks[3][1] = RecordMark::kShared;
  std::string svg;
  append_points_chart(chart, &svg);
  const std::vector<double> top = attributes(svg, "line", "grid", "y1");
  const std::vector<double> base = attributes(svg, "line", "axis", "y1");
  const std::vector<double> height = attributes(svg, "rect", "", "height");
  const std::vector<double> y = attributes(svg, "rect", "", "y");
  ASSERT_EQ(top.size(), 3u);
  ASSERT_EQ(base.size(), 3u);
  ASSERT_EQ(height.size(), 60u);
  for (int d = 0; d < roster::kDifficultyCount; ++d) {
    for (int s = 0; s < roster::kStageCount; ++s) {
      const std::size_t i = static_cast<std::size_t>(d * roster::kStageCount + s);
      const double per_point = (base[d] - top[d]) / 100;
      EXPECT_NEAR(height[i] / per_point, chart.points[s][d], 1 / per_point) << s << " " << d;
      EXPECT_NEAR(y[i] + height[i], base[d], 0.1);
    }
  }
  EXPECT_EQ(attributes(svg, "circle", "record untied", "cx").size(), 1u);
  EXPECT_EQ(attributes(svg, "circle", "record shared", "cx").size(), 2u);
}

TEST(StepTimeline, DotsStandAtTheirDayInTheirDifficultysRow) {
  std::vector<PlayerStep> steps(3);
  const char* dates[] = {"2026-06-03", "2026-09-30", "2026-12-24"};
  const PlayerStepKind kinds[] = {PlayerStepKind::kNewTime, PlayerStepKind::kBetter,
                                  PlayerStepKind::kRecord};
  for (std::size_t i = 0; i < 3; ++i) {
    steps[i].date = dates[i];
    steps[i].day = day_of_date(dates[i]);
    steps[i].difficulty = static_cast<int>(i);
    steps[i].kind = kinds[i];
  }
  std::string svg;
  append_step_timeline({{"t", "Times", "Dots"}, steps}, &svg);
  AxisEnd x0, x1;
  ASSERT_TRUE(axis_end(svg, "x-from", "x", &x0) && axis_end(svg, "x-to", "x", &x1));
  const std::vector<double> rows = attributes(svg, "line", "axis", "y1");
  ASSERT_EQ(rows.size(), 3u);
  const char* classes[] = {"new", "better", "record untied"};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::vector<double> cx = attributes(svg, "circle", classes[i], "cx");
    const std::vector<double> cy = attributes(svg, "circle", classes[i], "cy");
    ASSERT_EQ(cx.size(), 1u) << classes[i];
    const double days = day_of_date(x1.label) - day_of_date(x0.label);
    EXPECT_NEAR(day_of_date(x0.label) + (cx[0] - x0.at) * days / (x1.at - x0.at), steps[i].day,
                days / (x1.at - x0.at));
    EXPECT_EQ(cy[0], rows[i]);
  }
}

}  // namespace
}  // namespace rankgen
