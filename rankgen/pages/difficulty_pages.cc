#include "rankgen/pages/difficulty_pages.h"

#include "rankgen/core/page_file.h"
#include "rankgen/pages/page_cells.h"

namespace rankgen {
namespace {

enum class Standing { kPoints, kTime };

std::int32_t standing_key(Standing standing, const roster::DifficultyBlock& block) {
  return standing == Standing::kPoints ? -block.points_total : block.total_time;
}

void write_standing_value(platform::AtomicWriter& out, Standing standing, std::int32_t key) {
  if (standing == Standing::kPoints) {
    out.write_int(-key);
  } else {
    write_time_text(out, key);
  }
}

void write_heading(PageFile& page, std::string_view difficulty, Standing standing) {
  const std::string_view caption = standing == Standing::kPoints ? "Point" : "Time";
  page.at_point().write(difficulty);
  page.at_point().write(caption);
  page.at_point().write(difficulty);
  page.at_point().write(caption);
}

void write_standing_rows(PageFile& page, const roster::PlayerTable& players, const RankTable& table,
                         Standing standing) {
  for (int i = 0; i < players.player_count(); ++i) {
    page.at_point().write_int(table[i].rank);
    write_name_cell(page.at_point(), players[table[i].player], table[i].rank);
    write_standing_value(page.at_point(), standing, table[i].key);
  }
}

bool write_difficulty_page(int d, Standing standing, const roster::PlayerTable& players,
                           TemplateExpander& expander, RankTables& tables,
                           const platform::WorkDir& dir, const LocalClock& clock,
                           std::string* err) {
  std::string name = standing == Standing::kPoints ? platform::difficulty_points_page_name(d + 1)
                                                   : platform::difficulty_time_page_name(d + 1);
  PageFile page(expander, dir, platform::kDifficultyTemplate, std::move(name));
  if (!page.open(err)) return false;
  write_heading(page, roster::difficulty_names[static_cast<std::size_t>(d)], standing);
  RankTable& table = tables.page_table;
  fill_keys(table, players, [d, standing](const roster::PlayerRecord& p) {
    return standing_key(standing, p.difficulty[static_cast<std::size_t>(d)]);
  });
  rank_with_points(table, players);
  write_standing_rows(page, players, table, standing);
  write_date_stamp(page.at_point(), clock);
  return page.finish(err);
}

}  // namespace

bool write_difficulty_pages(const roster::PlayerTable& players, TemplateExpander& expander,
                            RankTables& tables, const platform::WorkDir& dir,
                            const LocalClock& clock, std::string* err) {
  for (int d = 0; d < roster::kDifficultyCount; ++d) {
    for (Standing standing : {Standing::kPoints, Standing::kTime}) {
      if (!write_difficulty_page(d, standing, players, expander, tables, dir, clock, err)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace rankgen
