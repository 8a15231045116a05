/*
 * Fills the records template with a sentence from the standings and a chart and table from the
 * story for each stage and difficulty. write_records_page() takes one substitution point per
 * value, so the order of its calls must match the order of the points in the template. The two
 * sources are independent: without a story the page is still written, with a note in place of each
 * chart and nothing in place of each table.
 */
#include "rankgen/pages/records_page.h"

#include "rankgen/core/page_file.h"
#include "rankgen/pages/charts.h"
#include "rankgen/pages/page_cells.h"

namespace rankgen {
namespace {

std::string_view stage_name(int s) { return roster::stage_names[static_cast<std::size_t>(s)]; }
std::string_view difficulty_name(int d) {
  return roster::difficulty_names[static_cast<std::size_t>(d)];
}

// "Dam, Agent", the name of one chart.
std::string place_name(int s, int d) {
  return std::string(stage_name(s)) + ", " + std::string(difficulty_name(d));
}

// Numbers start at 1, so chart_id(0, 1) is "rec-1-2". All charts share one page, where each id
// must be unique.
std::string chart_id(int s, int d) {
  return "rec-" + std::to_string(s + 1) + "-" + std::to_string(d + 1);
}

// Gives "A", "A and B" or "A, B and C"; an empty list appends nothing.
void append_names(const std::vector<std::string>& names, std::string* out) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) *out += i + 1 == names.size() ? " and " : ", ";
    *out += names[i];
  }
}

// The steps must not be empty, since the first and last are read at once; write_chart() returns
// before this call when they are.
std::string story_desc(int s, int d, std::span<const RecordStep> steps) {
  std::string desc = "The record of " + std::string(stage_name(s)) + " on " +
                     std::string(difficulty_name(d)) + ": ";
  const RecordStep& first = steps.front();
  const RecordStep& last = steps.back();
  append_time(first.time, &desc);
  desc += " on " + first.date;
  if (steps.size() == 1) {
    desc += ", the only record line of the history.";
  } else {
    // The first step is the starting point and is not counted: steps of 90, 60 and 60 seconds read
    // "1:30 on ..., then 2 steps to 1:00 on ...". A step may leave the time unchanged when another
    // holder joins.
    desc += ", then " + std::to_string(steps.size() - 1) +
            (steps.size() == 2 ? " step" : " steps") + " to ";
    append_time(last.time, &desc);
    desc += " on " + last.date + ".";
  }
  desc += " The table beside the chart lists every step.";
  return desc;
}

void write_chart(platform::AtomicWriter& out, const Story* story, int s, int d) {
  const std::vector<RecordStep>* steps =
      story ? &story->records[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)] : nullptr;
  // A missing story and a chart without steps get the same note, so the point is never left blank.
  if (steps == nullptr || steps->empty()) {
    out.write("<p class=\"no-story\">No record line yet for " + std::string(stage_name(s)) +
              " on " + std::string(difficulty_name(d)) + ".</p>");
    return;
  }
  const std::string id = chart_id(s, d);
  const std::string title = place_name(s, d) + ": the record over time";
  const std::string desc = story_desc(s, d, *steps);
  std::string svg;
  // The day range is that of the whole story, not of these steps, so all charts are given the same
  // range and can be compared.
  append_record_chart(RecordChart{{id, title, desc},
                                  *steps,
                                  story->first_record_day,
                                  story->last_record_day,
                                  story->first_record_date,
                                  story->last_record_date},
                      &svg);
  out.write(svg);
}

// Writing nothing is fine here, because the caller has already taken the point and the later
// values keep their places. The note from write_chart() explains the gap.
void write_table(platform::AtomicWriter& out, const Story* story, int s, int d) {
  if (story == nullptr) return;
  const std::vector<RecordStep>& steps =
      story->records[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)];
  if (steps.empty()) return;
  const std::string caption = place_name(s, d) + ": every record";
  // The tabindex lets keyboard users focus the region and scroll it; the caption doubles as its
  // label.
  std::string text = "<div class=\"scroll\" role=\"region\" tabindex=\"0\" aria-label=\"" +
                     caption + "\"><table class=\"story\"><caption>" + caption +
                     "</caption><thead><tr><th scope=\"col\">Date</th><th scope=\"col\">Record"
                     "</th><th scope=\"col\">Holders</th></tr></thead><tbody>";
  for (const RecordStep& step : steps) {
    text += "<tr><td>" + step.date + "</td><td class=\"num\">";
    append_time(step.time, &text);
    text += "</td><td>";
    append_names(step.holders, &text);
    text += "</td></tr>";
  }
  text += "</tbody></table></div>";
  out.write(text);
}

}  // namespace

std::string record_words(const Standings& standings, int s, int d) {
  const BestTime& best = standings.best_time(s, d);
  // Having holders is not enough: a best time of 1300 seconds is over 20:00 and so is no record,
  // even if someone holds it.
  if (best.holder_count == 0 || best.time >= roster::kNoTime) {
    return "No record yet: nobody has a time below 20:00.";
  }
  std::string words = "The record is ";
  append_time(best.time, &words);
  words += best.untied() ? ", held by " : ", shared by ";
  std::vector<std::string> names;
  // The holders are indexes into the standings' records, and their order is the order of the
  // names.
  for (std::int32_t i : standings.holders(s, d)) names.push_back(standings.record(i).display_name);
  append_names(names, &words);
  words += '.';
  return words;
}

bool write_records_page(const Standings& standings, const PageContext& context, std::string* err) {
  // A missing template counts as success, so that a run without this page goes on.
  if (!template_exists(context.dir, platform::kRecordsTemplate)) return true;
  // Its rows are the twenty stages, however many players there are.
  TemplateExpander expander(kStages);
  PageFile page(PageOutput{expander, context.dir, context.pages}, platform::kRecordsTemplate,
                platform::records_page_name());
  if (!page.open(err)) return false;
  for (int s = 0; s < kStages; ++s) {
    page.at_point().write_int(s + 1);
    page.at_point().write(stage_name(s));
    // Each difficulty takes four points after the two of its stage, so three difficulties make 14
    // points per stage. at_point() is called even for a table that stays empty.
    for (int d = 0; d < kDifficulties; ++d) {
      page.at_point().write(difficulty_name(d));
      page.at_point().write(record_words(standings, s, d));
      write_chart(page.at_point(), context.story, s, d);
      write_table(page.at_point(), context.story, s, d);
    }
  }
  // The repeated stage block has to be closed before the date stamp, which stands once after it.
  page.expander().end_repetition();
  write_date_stamp(page.at_point(), context.clock);
  return page.finish(err);
}

}  // namespace rankgen
