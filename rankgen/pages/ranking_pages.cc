#include "rankgen/pages/ranking_pages.h"

#include "rankgen/pages/difficulty_pages.h"
#include "rankgen/pages/elite_page.h"
#include "rankgen/pages/leaders_page.h"
#include "rankgen/pages/second_elite_page.h"
#include "rankgen/pages/stage_pages.h"

namespace rankgen {

bool write_ranking_pages(roster::PlayerTable& players, TemplateExpander& expander,
                         RankTables& tables, const platform::WorkDir& dir, const LocalClock& clock,
                         std::string* err) {
  return write_stage_pages(players, expander, tables, dir, clock, err) &&
         write_difficulty_pages(players, expander, tables, dir, clock, err) &&
         write_elite_page(players, expander, tables, dir, clock, err) &&
         write_second_elite_page(players, expander, tables, dir, clock, err) &&
         write_leaders_page(players, expander, tables, dir, clock, err);
}

}  // namespace rankgen
