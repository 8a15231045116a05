#include "rankgen/pages/stage_pages.h"

#include "rankgen/core/page_file.h"
#include "rankgen/pages/page_cells.h"

namespace rankgen {
namespace {

// Players whose summed points on the stage rank this high or better make its top list; ties
// may make it longer than ten lines.
constexpr std::int32_t kTopListRank = 10;

// Ranks each difficulty of stage `s` by time and then the players by their points summed over
// the three difficulties.
void rank_stage(int s, const roster::PlayerTable& players, RankTables& tables) {
  for (RankTable& t : tables.stage_tables) t.clear();
  tables.stage_sum_table.clear();
  for (int d = 0; d < roster::kDifficultyCount; ++d) {
    RankTable& table = tables.stage_tables[static_cast<std::size_t>(d)];
    fill_keys(table, players, [s, d](const roster::PlayerRecord& p) {
      return p.difficulty[static_cast<std::size_t>(d)].stage_time[static_cast<std::size_t>(s)];
    });
    rank_with_points(table, players);
    for (int i = 0; i < players.player_count(); ++i) {
      tables.stage_sum_table[table[i].player].key -= table[i].points;
    }
  }
  rank_with_points(tables.stage_sum_table, players);
}

void award_stage_points(roster::PlayerTable& players, const RankTables& tables) {
  for (int d = 0; d < roster::kDifficultyCount; ++d) {
    const RankTable& table = tables.stage_tables[static_cast<std::size_t>(d)];
    for (int i = 0; i < players.player_count(); ++i) {
      players[table[i].player].difficulty[static_cast<std::size_t>(d)].points_total +=
          table[i].points;
    }
  }
}

// One line per player ranked kTopListRank or better by summed points, all at one point.
void write_top_list(platform::AtomicWriter& out, const roster::PlayerTable& players,
                    const RankTable& sums) {
  for (int i = 0; i < players.player_count() && sums[i].rank <= kTopListRank; ++i) {
    const roster::PlayerRecord& p = players[sums[i].player];
    out.write("<font color=\"");
    out.write(p.color);
    out.write("\">");
    out.write(p.display_name);
    out.write("</font> - <font color=\"#FFFF80\">");
    out.write_int(-sums[i].key);
    out.write("</font> points<br>\n");
  }
}

void write_result_cell(platform::AtomicWriter& out, const RankEntry& e) {
  if (e.key == roster::kNoTime) {
    out.write("N/A");
  } else {
    write_time_text(out, e.key);
  }
  out.write(" / <font color=\"#FFFF80\">");
  out.write_int(e.points);
}

// Row i shows the i-th placed player of each difficulty: three independent rankings side by side.
void write_stage_rows(PageFile& page, const roster::PlayerTable& players,
                      const RankTables& tables) {
  for (int i = 0; i < players.player_count(); ++i) {
    for (const RankTable& table : tables.stage_tables) {
      write_name_cell(page.at_point(), players[table[i].player], table[i].rank);
      write_result_cell(page.at_point(), table[i]);
    }
  }
}

bool write_stage_page(int s, roster::PlayerTable& players, TemplateExpander& expander,
                      RankTables& tables, const platform::WorkDir& dir, const LocalClock& clock,
                      std::string* err) {
  PageFile page(expander, dir, platform::kStageTemplate, platform::stage_page_name(s + 1));
  if (!page.open(err)) return false;
  const std::string_view name = roster::stage_names[static_cast<std::size_t>(s)];
  page.at_point().write(name);
  page.at_point().write(name);
  rank_stage(s, players, tables);
  award_stage_points(players, tables);
  write_top_list(page.at_point(), players, tables.stage_sum_table);
  write_stage_rows(page, players, tables);
  write_date_stamp(page.at_point(), clock);
  return page.finish(err);
}

}  // namespace

bool write_stage_pages(roster::PlayerTable& players, TemplateExpander& expander, RankTables& tables,
                       const platform::WorkDir& dir, const LocalClock& clock, std::string* err) {
  for (roster::PlayerRecord& p : players.records) {
    for (roster::DifficultyBlock& block : p.difficulty) block.points_total = 0;
  }
  for (int s = 0; s < roster::kStageCount; ++s) {
    if (!write_stage_page(s, players, expander, tables, dir, clock, err)) return false;
  }
  return true;
}

}  // namespace rankgen
