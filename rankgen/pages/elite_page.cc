#include "rankgen/pages/elite_page.h"

#include <algorithm>
#include <array>

#include "rankgen/core/page_file.h"
#include "rankgen/pages/overall_tables.h"

namespace rankgen {
namespace {

// A record cell starts a new line of holder labels after every this many.
constexpr int kHoldersPerLine = 5;
// The list of record holders runs this many to a table row.
constexpr int kHoldersPerRow = 4;

using BestTimeSums = std::array<std::int32_t, roster::kDifficultyCount>;

std::int32_t stage_time(const roster::PlayerRecord& p, int s, int d) {
  return p.difficulty[static_cast<std::size_t>(d)].stage_time[static_cast<std::size_t>(s)];
}

// REQUIRES: at least one player.
std::int32_t best_time(const roster::PlayerTable& players, int s, int d) {
  std::int32_t best = stage_time(players[0], s, d);
  for (const roster::PlayerRecord& p : players.records) best = std::min(best, stage_time(p, s, d));
  return best;
}

void clear_tallies(roster::PlayerTable& players) {
  for (roster::PlayerRecord& p : players.records) {
    p.holds_record = 0;
    p.record_count = {};
    p.untied_count = {};
  }
}

void tally_record(roster::PlayerTable& players, int s, int d, std::int32_t best) {
  int holders = 0;
  int last = -1;
  for (int i = 0; i < players.player_count(); ++i) {
    if (stage_time(players[i], s, d) != best) continue;
    ++players[i].record_count[static_cast<std::size_t>(d)];
    players[i].holds_record = 1;
    last = i;
    ++holders;
  }
  if (holders == 1) ++players[last].untied_count[static_cast<std::size_t>(d)];
}

// The holders' labels, in table order, unclosed font elements with nothing between them.
void write_holder_labels(platform::AtomicWriter& out, const roster::PlayerTable& players, int s,
                         int d, std::int32_t best) {
  int written = 0;
  for (const roster::PlayerRecord& p : players.records) {
    if (stage_time(p, s, d) != best) continue;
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
void write_record_cell(platform::AtomicWriter& out, roster::PlayerTable& players, int s, int d,
                       BestTimeSums& sums) {
  if (players.player_count() == 0) {
    out.write("N/A<br>\n\n");
    return;
  }
  const std::int32_t best = best_time(players, s, d);
  write_time_text(out, best);
  sums[static_cast<std::size_t>(d)] += best;
  out.write("<br>\n");
  tally_record(players, s, d, best);
  write_holder_labels(out, players, s, d, best);
  out.put('\n');
}

void write_record_cells(PageFile& page, roster::PlayerTable& players, BestTimeSums& sums) {
  for (int s = 0; s < roster::kStageCount; ++s) {
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      write_record_cell(page.at_point(), players, s, d, sums);
    }
  }
}

void write_best_time_sums(PageFile& page, const BestTimeSums& sums) {
  std::int32_t grand = 0;
  for (std::int32_t sum : sums) {
    write_time_text(page.at_point(), sum);
    grand += sum;
  }
  write_time_text(page.at_point(), grand);
}

void write_holders_list(PageFile& page, const roster::PlayerTable& players) {
  int written = 0;
  for (const roster::PlayerRecord& p : players.records) {
    if (!p.holds_record) continue;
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

bool write_elite_page(roster::PlayerTable& players, TemplateExpander& expander, RankTables& tables,
                      const platform::WorkDir& dir, const LocalClock& clock, std::string* err) {
  clear_tallies(players);
  PageFile page(expander, dir, platform::kEliteTemplate, platform::elite_page_name());
  if (!page.open(err)) return false;
  BestTimeSums sums{};
  write_record_cells(page, players, sums);
  write_best_time_sums(page, sums);
  write_holders_list(page, players);
  write_points_table(page, players, tables.page_table, kEliteTableRows);
  expander.end_repetition();
  write_time_table(page, players, tables.page_table, kEliteTableRows);
  expander.end_repetition();
  write_date_stamp(page.at_point(), clock);
  return page.finish(err);
}

}  // namespace rankgen
