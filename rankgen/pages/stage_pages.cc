#include "rankgen/pages/stage_pages.h"

#include "rankgen/core/page_file.h"
#include "rankgen/pages/page_cells.h"

namespace rankgen {
namespace {

// Players whose summed points on the stage rank this high or better make its top list; ties
// may make it longer than ten lines.
constexpr std::int32_t kTopListRank = 10;

// One line per player ranked kTopListRank or better by summed points, all at one point.
void write_top_list(platform::AtomicWriter& out, const Standings& standings, int s) {
  for (std::int32_t i : standings.stage_points_order[static_cast<std::size_t>(s)]) {
    const Placing& sum =
        standings.players[static_cast<std::size_t>(i)].stage_points[static_cast<std::size_t>(s)];
    if (sum.place > kTopListRank) break;
    const roster::PlayerRecord& p = standings.record(i);
    out.write("<font color=\"");
    out.write(p.color);
    out.write("\">");
    out.write(p.display_name);
    out.write("</font> - <font color=\"#FFFF80\">");
    out.write_int(sum.value);
    out.write("</font> points<br>\n");
  }
}

void write_result_cell(platform::AtomicWriter& out, const StageResult& r) {
  if (r.time == roster::kNoTime) {
    out.write("N/A");
  } else {
    write_time_text(out, r.time);
  }
  out.write(" / <font color=\"#FFFF80\">");
  out.write_int(r.points);
}

// Rows follow three rankings, so each row reads players far apart in memory, and waiting for
// those reads was most of a row's cost: the players of a row a few ahead are asked for early.
constexpr int kRowsAhead = 4;

void prefetch_row(const Standings& standings, const std::array<PageOrder, kDifficulties>& orders,
                  int s, int i) {
  if (i >= standings.player_count) return;
  for (int d = 0; d < kDifficulties; ++d) {
    const std::int32_t p = orders[static_cast<std::size_t>(d)][static_cast<std::size_t>(i)];
    __builtin_prefetch(&standings.result(p, s, d));
    const roster::PlayerRecord& record = standings.record(p);
    __builtin_prefetch(&record.display_name);
    __builtin_prefetch(&record.color);
  }
}

// Row i shows the i-th placed player of each difficulty: three independent rankings side by side.
void write_stage_rows(PageFile& page, const Standings& standings, int s) {
  const auto& orders = standings.stage_order[static_cast<std::size_t>(s)];
  for (int i = 0; i < standings.player_count; ++i) {
    prefetch_row(standings, orders, s, i + kRowsAhead);
    for (int d = 0; d < kDifficulties; ++d) {
      const std::int32_t p = orders[static_cast<std::size_t>(d)][static_cast<std::size_t>(i)];
      const StageResult& r = standings.result(p, s, d);
      write_name_cell(page.at_point(), standings.record(p), r.place);
      write_result_cell(page.at_point(), r);
    }
  }
}

}  // namespace

bool write_stage_page(const Standings& standings, const PageContext& context, int s,
                      std::string* err) {
  PageFile page(context, platform::kStageTemplate, platform::stage_page_name(s + 1));
  if (!page.open(err)) return false;
  const std::string_view name = roster::stage_names[static_cast<std::size_t>(s)];
  page.at_point().write(name);
  page.at_point().write(name);
  write_top_list(page.at_point(), standings, s);
  write_stage_rows(page, standings, s);
  write_date_stamp(page.at_point(), context.clock);
  return page.finish(err);
}

bool write_stage_pages(const Standings& standings, const PageContext& context, std::string* err) {
  for (int s = 0; s < roster::kStageCount; ++s) {
    if (!write_stage_page(standings, context, s, err)) return false;
  }
  return true;
}

}  // namespace rankgen
