#include "rankgen/pages/overall_tables.h"

#include <algorithm>

#include "rankgen/pages/page_cells.h"
#include "rankgen/standings/time_text.h"

namespace rankgen {
namespace {

std::int32_t points_sum(const roster::PlayerRecord& p) {
  std::int32_t sum = 0;
  for (const roster::DifficultyBlock& block : p.difficulty) sum += block.points_total;
  return sum;
}

std::int32_t total_time_sum(const roster::PlayerRecord& p) {
  std::int32_t sum = 0;
  for (const roster::DifficultyBlock& block : p.difficulty) sum += block.total_time;
  return sum;
}

int rows_to_write(const roster::PlayerTable& players, int row_limit) {
  return std::min(players.player_count(), row_limit);
}

}  // namespace

void write_points_table(PageFile& page, const roster::PlayerTable& players, RankTable& table,
                        int row_limit) {
  fill_keys(table, players, [](const roster::PlayerRecord& p) { return -points_sum(p); });
  rank_with_points(table, players);
  for (int i = 0; i < rows_to_write(players, row_limit); ++i) {
    const roster::PlayerRecord& p = players[table[i].player];
    page.at_point().write_int(table[i].rank);
    write_name_cell(page.at_point(), p, table[i].rank);
    for (const roster::DifficultyBlock& block : p.difficulty) {
      page.at_point().write_int(block.points_total);
    }
    platform::AtomicWriter& out = page.at_point();
    out.write("<b>");
    out.write_int(points_sum(p));
    out.write("</b>");
  }
}

void write_time_table(PageFile& page, const roster::PlayerTable& players, RankTable& table,
                      int row_limit) {
  fill_keys(table, players, [](const roster::PlayerRecord& p) { return total_time_sum(p); });
  rank_with_points(table, players);
  for (int i = 0; i < rows_to_write(players, row_limit); ++i) {
    const roster::PlayerRecord& p = players[table[i].player];
    page.at_point().write_int(table[i].rank);
    write_name_cell(page.at_point(), p, table[i].rank);
    for (const roster::DifficultyBlock& block : p.difficulty) {
      write_time_text(page.at_point(), block.total_time);
    }
    write_time_text(page.at_point(), total_time_sum(p));
  }
}

}  // namespace rankgen
