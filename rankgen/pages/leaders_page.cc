#include "rankgen/pages/leaders_page.h"

#include "rankgen/core/page_file.h"
#include "rankgen/pages/page_cells.h"

namespace rankgen {
namespace {

std::int32_t record_score(const roster::PlayerRecord& p, int d) {
  const auto i = static_cast<std::size_t>(d);
  return 100 * p.record_count[i] + p.untied_count[i];
}

std::int32_t overall_record_score(const roster::PlayerRecord& p) {
  std::int32_t score = 0;
  for (int d = 0; d < roster::kDifficultyCount; ++d) score += record_score(p, d);
  return score;
}

void write_score_text(platform::AtomicWriter& out, std::int32_t score) {
  out.write("<b>");
  out.write_int(score / 100);
  out.write(" records (");
  out.write_int(score % 100);
  out.write(" untied)</b>");
}

void write_tally_cell(platform::AtomicWriter& out, const roster::PlayerRecord& p, int d) {
  const auto i = static_cast<std::size_t>(d);
  out.write_int(p.record_count[i]);
  out.write(" (");
  out.write_int(p.untied_count[i]);
  out.put(')');
}

// Every player with at least one record; a key of 0 means none, and those sort last.
void write_overall_list(PageFile& page, const roster::PlayerTable& players, RankTable& table) {
  fill_keys(table, players, [](const roster::PlayerRecord& p) { return -overall_record_score(p); });
  rank_with_record_tiebreak(table, players);
  for (int i = 0; i < players.player_count() && table[i].key != 0; ++i) {
    const roster::PlayerRecord& p = players[table[i].player];
    page.at_point().write_int(table[i].rank);
    write_name_cell(page.at_point(), p, table[i].rank);
    for (int d = 0; d < roster::kDifficultyCount; ++d) write_tally_cell(page.at_point(), p, d);
    write_score_text(page.at_point(), -table[i].key);
  }
  page.expander().end_repetition();
}

// The list stops by rank, not by score: when the holders end within the first ranks, everybody
// without a record shares the next rank and is listed with nothing.
void write_difficulty_list(PageFile& page, const roster::PlayerTable& players, RankTable& table,
                           int d) {
  fill_keys(table, players, [d](const roster::PlayerRecord& p) { return -record_score(p, d); });
  rank_with_points(table, players);
  for (int i = 0; i < players.player_count() && table[i].rank <= kLeadersListRank; ++i) {
    page.at_point().write_int(table[i].rank);
    write_name_cell(page.at_point(), players[table[i].player], table[i].rank);
    write_score_text(page.at_point(), -table[i].key);
  }
  page.expander().end_repetition();
}

}  // namespace

bool write_leaders_page(const roster::PlayerTable& players, TemplateExpander& expander,
                        RankTables& tables, const platform::WorkDir& dir, const LocalClock& clock,
                        std::string* err) {
  PageFile page(expander, dir, platform::kLeadersTemplate, platform::leaders_page_name());
  if (!page.open(err)) return false;
  write_overall_list(page, players, tables.page_table);
  for (int d = 0; d < roster::kDifficultyCount; ++d) {
    write_difficulty_list(page, players, tables.page_table, d);
  }
  write_date_stamp(page.at_point(), clock);
  return page.finish(err);
}

}  // namespace rankgen
