#include "rankgen/pages/leaders_page.h"

#include "rankgen/core/page_file.h"
#include "rankgen/pages/page_cells.h"

namespace rankgen {
namespace {

void write_score_text(platform::AtomicWriter& out, std::int32_t score) {
  out.write("<b>");
  out.write_int(score / 100);
  out.write(" records (");
  out.write_int(score % 100);
  out.write(" untied)</b>");
}

void write_tally_cell(platform::AtomicWriter& out, const RecordTally& t, int d) {
  const auto i = static_cast<std::size_t>(d);
  out.write_int(t.record_count[i]);
  out.write(" (");
  out.write_int(t.untied_count[i]);
  out.put(')');
}

// Every player with at least one record; a score of 0 means none, and those sort last.
void write_overall_list(PageFile& page, const Standings& standings) {
  for (std::int32_t i : standings.overall_record_order) {
    const PlayerStandings& p = standings.players[static_cast<std::size_t>(i)];
    if (p.overall_record_score.value == 0) break;
    page.at_point().write_int(p.overall_record_score.place);
    write_name_cell(page.at_point(), standings.record(i), p.overall_record_score.place);
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      write_tally_cell(page.at_point(), p.records, d);
    }
    write_score_text(page.at_point(), p.overall_record_score.value);
  }
  page.expander().end_repetition();
}

// The list stops by rank, not by score: when the holders end within the first ranks, everybody
// without a record shares the next rank and is listed with nothing.
void write_difficulty_list(PageFile& page, const Standings& standings, int d) {
  for (std::int32_t i : standings.record_order[static_cast<std::size_t>(d)]) {
    const Placing& score =
        standings.players[static_cast<std::size_t>(i)].record_score[static_cast<std::size_t>(d)];
    if (score.place > kLeadersListRank) break;
    page.at_point().write_int(score.place);
    write_name_cell(page.at_point(), standings.record(i), score.place);
    write_score_text(page.at_point(), score.value);
  }
  page.expander().end_repetition();
}

}  // namespace

bool write_leaders_page(const Standings& standings, const PageContext& context, std::string* err) {
  PageFile page(context, platform::kLeadersTemplate, platform::leaders_page_name());
  if (!page.open(err)) return false;
  write_overall_list(page, standings);
  for (int d = 0; d < roster::kDifficultyCount; ++d) write_difficulty_list(page, standings, d);
  write_date_stamp(page.at_point(), context.clock);
  return page.finish(err);
}

}  // namespace rankgen
