#include "rankgen/pages/elite_page.h"

#include "rankgen/core/page_file.h"
#include "rankgen/pages/overall_tables.h"

namespace rankgen {
namespace {

// A record cell starts a new line of holder labels after every this many.
constexpr int kHoldersPerLine = 5;
// The list of record holders runs this many to a table row.
constexpr int kHoldersPerRow = 4;

// The holders' labels, in table order, unclosed font elements with nothing between them.
void write_holder_labels(platform::AtomicWriter& out, const Standings& standings, int s, int d) {
  int written = 0;
  for (std::int32_t i : standings.holders(s, d)) {
    const roster::PlayerRecord& p = standings.record(i);
    if (written > 0 && written % kHoldersPerLine == 0) out.write("<br>");
    out.write("<font size=2 color=\"");
    out.write(p.color);
    out.write("\">");
    out.write(p.aux_text);
    ++written;
  }
}

// With nobody on the roster a stage has no best time: the cell says so and adds nothing to the
// sums, rather than showing the search's starting value as a time.
void write_record_cell(platform::AtomicWriter& out, const Standings& standings, int s, int d) {
  if (standings.player_count == 0) {
    out.write("N/A<br>\n\n");
    return;
  }
  write_time_text(out, standings.best_time(s, d).time);
  out.write("<br>\n");
  write_holder_labels(out, standings, s, d);
  out.put('\n');
}

void write_record_cells(PageFile& page, const Standings& standings) {
  for (int s = 0; s < roster::kStageCount; ++s) {
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      write_record_cell(page.at_point(), standings, s, d);
    }
  }
}

void write_best_time_sums(PageFile& page, const Standings& standings) {
  std::int32_t grand = 0;
  for (std::int32_t sum : standings.best_time_sum) {
    write_time_text(page.at_point(), sum);
    grand += sum;
  }
  write_time_text(page.at_point(), grand);
}

void write_holders_list(PageFile& page, const Standings& standings) {
  int written = 0;
  for (int i = 0; i < standings.player_count; ++i) {
    if (!standings.players[static_cast<std::size_t>(i)].holds_record) continue;
    const roster::PlayerRecord& p = standings.record(i);
    platform::AtomicWriter& out = page.at_point();
    if (written > 0 && written % kHoldersPerRow == 0) out.write("\n<tr></tr>");
    out.write("<td><font color=\"");
    out.write(p.color);
    out.write("\" size=2>");
    out.write(p.aux_text);
    out.write("<font color=white> - ");
    out.write(p.display_name);
    out.write("</td>");
    ++written;
  }
  page.expander().end_repetition();
}

}  // namespace

bool write_elite_page(const Standings& standings, const PageContext& context, std::string* err) {
  PageFile page(context, platform::kEliteTemplate, platform::elite_page_name());
  if (!page.open(err)) return false;
  write_record_cells(page, standings);
  write_best_time_sums(page, standings);
  write_holders_list(page, standings);
  write_points_table(page, standings, kEliteTableRows);
  context.expander.end_repetition();
  write_time_table(page, standings, kEliteTableRows);
  context.expander.end_repetition();
  write_date_stamp(page.at_point(), context.clock);
  return page.finish(err);
}

}  // namespace rankgen
