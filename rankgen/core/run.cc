/*
 * Carries out one whole run and returns its exit status. The roster is read into one table, which
 * intake and then the page and export writers all work from. One template expander serves the
 * roster, ranking and player pages in turn. The first step to fail ends the run, and nothing here
 * undoes the steps before it.
 */
#include "rankgen/core/run.h"

#include <string>

#include "platform/atomic_writer.h"
#include "rankgen/core/roster_page.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/exports/standings_export.h"
#include "rankgen/intake/intake.h"
#include "rankgen/intake/page_text.h"
#include "rankgen/pages/player_pages.h"
#include "rankgen/pages/ranking_pages.h"
#include "rankgen/standings/player_results.h"
#include "rankgen/standings/rank_table.h"
#include "roster/roster_reader.h"

namespace rankgen {
namespace {

// Returns the failure status so that a caller can report and leave in one statement; the line
// break is added here.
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

  PageText page_text;
  if (!take_in_players(table, page_text, options.dir, options.messages, &err)) {
    return fatal(options, err);
  }

  std::string why;
  if (!platform::ensure_directory(options.dir.path(platform::kHtmlDir), &why)) {
    return fatal(options,
                 "Cannot create directory " + std::string(platform::kHtmlDir) + ": " + why);
  }
  // Built only once the roster is read, since the player count fixes the default passes of every
  // row section.
  TemplateExpander expander(table.player_count());
  if (!write_roster_page(table, expander, options.dir, &err)) return fatal(options, err);
  RankTables tables;
  if (!write_ranking_pages(table, expander, tables, options.dir, options.clock, &err)) {
    return fatal(options, err);
  }
  const PlayerResults results = compute_player_results(table);
  // The exports are not tried once the player pages fail, so err still holds the first failure.
  if (!write_player_pages(table, results, expander, options.dir, options.clock, &err) ||
      !write_standings_exports(table, results, options.dir, options.clock, &err)) {
    return fatal(options, err);
  }
  return 0;
}

}  // namespace rankgen
