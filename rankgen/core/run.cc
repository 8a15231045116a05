#include "rankgen/core/run.h"

#include <string>

#include "platform/atomic_writer.h"
#include "rankgen/changes/change_detection.h"
#include "rankgen/changes/record_changes.h"
#include "rankgen/core/roster_page.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/intake/intake.h"
#include "rankgen/intake/page_text.h"
#include "rankgen/pages/ranking_pages.h"
#include "rankgen/standings/rank_table.h"
#include "roster/roster_reader.h"

namespace rankgen {
namespace {

int fatal(const RunOptions& options, const std::string& message) {
  options.messages(message + "\n");
  return 1;
}

}  // namespace

int run_rankgen(const RunOptions& options) {
  roster::PlayerTable table;
  std::string err;
  if (!roster::read_roster(options.dir, &table, &err)) return fatal(options, err);

  // Files that a killed run was still writing are never read; clear them away.
  platform::remove_stale_temporaries(options.dir.path(platform::kPageDir));
  platform::remove_stale_temporaries(options.dir.path(platform::kHtmlDir));
  platform::remove_stale_temporaries(options.dir.root);  // the history's

  PageText page_text;
  std::vector<IntakeOutcome> outcomes;
  if (!take_in_players(table, page_text, options.dir, options.messages, &err, &outcomes)) {
    return fatal(options, err);
  }

  std::string why;
  if (!platform::ensure_directory(options.dir.path(platform::kHtmlDir), &why)) {
    return fatal(options,
                 "Cannot create directory " + std::string(platform::kHtmlDir) + ": " + why);
  }
  TemplateExpander expander(table.player_count());
  if (!write_roster_page(table, expander, options.dir, &err)) return fatal(options, err);
  RankTables tables;
  if (!write_ranking_pages(table, expander, tables, options.dir, options.clock, &err)) {
    return fatal(options, err);
  }
  const std::vector<PlayerIntake> players = intake_for_changes(table, outcomes);
  ChangesRun changes_run{options.dir, options.messages, options.clock()};
  if (!record_changes(changes_run, detect_changes(players, best_current_times(players)), &err)) {
    return fatal(options, err);
  }
  return 0;
}

}  // namespace rankgen
