#include "rankgen/run/site_steps.h"

#include "rankgen/changes/story_of_history.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/exports/standings_export.h"
#include "rankgen/pages/page_cells.h"
#include "rankgen/pages/page_context.h"
#include "rankgen/pages/ranking_pages.h"
#include "rankgen/run/record_changes.h"
#include "rankgen/run/static_files.h"
#include "rankgen/standings/standings.h"

namespace rankgen {

bool run_site_steps(const RunOptions& options, const roster::PlayerTable& table,
                    const std::vector<IntakeOutcome>& outcomes, ChangesBase& base,
                    platform::AtomicBatch& batch, const StopHandler& stop,
                    std::vector<Change>* changes, const Site& site) {
  std::string err;
  if (!batch.ensure_directory(options.dir.path(platform::kHtmlDir), &err) &&
      !stop(platform::cannot("create", "directory " + std::string(platform::kHtmlDir), err))) {
    return false;
  }
  Standings standings;
  compute_standings(table, standings);
  // What changed since the last run, judged against the records of these standings. Recorded
  // before the pages, so that the feed and the changes page (which join the batch) show them.
  *changes = detect_changes(intake_for_changes(table, outcomes), best_times_of(standings));
  const ChangesRun changes_run{options.dir, options.messages, options.clock(), &batch, site};
  if (!record_changes(changes_run, base, *changes, players_after(table, outcomes), &err) &&
      !stop(err)) {
    return false;
  }
  // The story of the records and the players, for the pictures: told once, from the history and
  // the records as this run recorded them, and only for a site that draws it.
  Story story;
  if (template_exists(options.dir, platform::kRecordsTemplate) ||
      template_exists(options.dir, platform::kPlayerTemplate)) {
    tell_story(base.records, base.history, table, &story);
  }
  TemplateExpander expander(table.player_count());
  const PageContext context{{expander, options.dir, batch}, options.clock, &story};
  for (PageWriter write : site_pages()) {
    if (!write(standings, context, &err) && !stop(err)) return false;
  }
  if (!write_standings_exports(standings, options.dir, batch, options.clock, &err) && !stop(err)) {
    return false;
  }
  if (!publish_static_files(options.dir, batch, &err) && !stop(err)) return false;
  // No page replaces its previous version before every page of the site is complete, so a run
  // that stops on any page leaves the whole site as it was (the batch removes its temporaries).
  std::string file;
  if (!batch.commit(&err, &file) && !stop(platform::cannot("write", file, err))) return false;
  return true;
}

}  // namespace rankgen
