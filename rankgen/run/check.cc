#include "rankgen/run/check.h"

#include <string>
#include <vector>

#include "platform/atomic_writer.h"
#include "platform/messages.h"
#include "rankgen/changes/change_detection.h"
#include "rankgen/changes/record_changes.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/exports/standings_export.h"
#include "rankgen/intake/intake.h"
#include "rankgen/intake/page_check.h"
#include "rankgen/intake/page_text.h"
#include "rankgen/intake/published_players.h"
#include "rankgen/intake/saved_times.h"
#include "rankgen/pages/page_context.h"
#include "rankgen/pages/ranking_pages.h"
#include "rankgen/standings/standings.h"
#include "roster/roster_doubts.h"
#include "roster/roster_reader.h"

namespace rankgen {
namespace {

// Indexed by Finding::Kind; the order must follow the enum.
constexpr std::string_view kKindWords[] = {"FAILED", "UNUSED",    "STOP", "DOUBT",
                                           "MARK",   "NEAR-MISS", "NEW"};

// The one place that writes a check line: "KIND name: file[:line]: text".
std::string check_line(const Finding& finding, std::string_view player) {
  std::string line(kKindWords[static_cast<int>(finding.kind)]);
  line += ' ';
  line += player;
  line += ": ";
  line += finding.file;
  if (finding.line > 0) line += ":" + std::to_string(finding.line);
  line += ": ";
  line += finding.text;
  return line;
}

class Check {
 public:
  explicit Check(const RunOptions& options) : options_(options) {}

  int run() {
    // The run stops at the roster's first fault and reads nothing else; the check names them
    // all, and reads nothing else either.
    roster::PlayerTable table;
    std::vector<roster::RosterFault> faults;
    const bool roster_ok = roster::find_roster_faults(options_.dir, &table, &faults);
    report_roster(table, faults);
    if (!roster_ok) return 1;
    take_in(table);
    render_pages(table);
    return failed_ ? 1 : 0;
  }

 private:
  void report(const Finding& finding, std::string_view player) {
    if (finding.kind == Finding::Kind::kFailed || finding.kind == Finding::Kind::kStop) {
      failed_ = true;
    }
    platform::send(options_.messages, check_line(finding, player));
  }
  // The roster's faults and doubts in file order, each with its line. A fault is the run's own
  // message (which stops it), the line before it.
  void report_roster(const roster::PlayerTable& table,
                     const std::vector<roster::RosterFault>& faults) {
    const std::vector<roster::RosterDoubt> doubts = roster::find_roster_doubts(table);
    const std::string file(platform::kRosterFile);
    auto doubt = doubts.begin();
    auto doubts_before = [&](int line) {
      for (; doubt != doubts.end() && (line == 0 || doubt->line < line); ++doubt) {
        platform::send(options_.messages, "DOUBT " + doubt->player + ": " + file + ":" +
                                              std::to_string(doubt->line) + ": " + doubt->text);
      }
    };
    for (const roster::RosterFault& fault : faults) {
      doubts_before(fault.line);
      std::string message = fault.message;
      if (!fault.detail.empty()) message += "; " + fault.detail;
      stop(fault.line > 0 ? file + ":" + std::to_string(fault.line) + ": " + message : message);
    }
    doubts_before(0);
  }
  // A message of the run's own that would stop it.
  void stop(const std::string& message) {
    failed_ = true;
    platform::send(options_.messages, "STOP: " + message);
  }

  // The intake of a run, player by player in table order, without saving: every page checked,
  // the saved times read where the run would read them.
  void take_in(roster::PlayerTable& table) {
    published_ = read_published_players(options_.dir);
    PageText text;
    outcomes_.assign(static_cast<std::size_t>(table.player_count()), IntakeOutcome());
    for (int i = 0; i < table.player_count(); ++i) {
      roster::PlayerRecord& player = table[i];
      const PageCheck page = check_page(table, i, read_page_source(player, options_.dir), text);
      for (const Finding& finding : page.findings) report(finding, player.display_name);
      IntakeOutcome& outcome = outcomes_[static_cast<std::size_t>(i)];
      outcome.read_well = page.reads_well;
      if (page.reads_well) {
        // What the saved file holds before the run would replace it, for the changes.
        roster::PlayerRecord before = player;
        outcome.had_saved_file = load_saved_times(before, options_.dir, nullptr);
        outcome.saved = before.difficulty;
      } else if (load_saved(player)) {
        outcome.had_saved_file = true;
        outcome.saved = player.difficulty;
      }
    }
    for (roster::PlayerRecord& player : table.records) {
      if (player.invalidated) roster::give_no_times(player);
    }
  }

  // True when the saved times stand in for the page, as in the run.
  bool load_saved(roster::PlayerRecord& player) {
    std::string err;
    if (load_saved_times(player, options_.dir, &err)) return true;
    const std::string saved = platform::saved_times_name(player.page_id);
    if (published_.is_new(player.page_id) && saved_file_absent(player, options_.dir)) {
      report(Finding{Finding::Kind::kNew, saved, 0,
                     "a player the site never showed (not in html/standings.json) and no saved "
                     "times: the run says \"" +
                         new_player_message(player.display_name) +
                         "\", gives no time on every stage and writes the file with them"},
             player.display_name);
      roster::give_no_times(player);
      return false;
    }
    std::string why = roster::has_page_url(player) ? "the page does not read"
                                                   : "the player has no page address (---)";
    why += " and there are no saved times to stand in: the run stops here with \"" + err +
           "\"; create " + saved + " (twenty lines such as \" 1. 53 61 1200\")";
    report(Finding{Finding::Kind::kStop, saved, 0, why}, player.display_name);
    // The check goes on to the pages, with no times for this player.
    roster::give_no_times(player);
    return false;
  }

  // Every page of the site, rendered as the run renders it into writers that discard: a template
  // that would stop the run stops it here with the run's own message. Unlike the run, the check
  // goes on to the next page writer. The exports and the changes step (history, feed and page)
  // are written into the discarding batch too.
  void render_pages(const roster::PlayerTable& table) {
    Standings standings;
    compute_standings(table, standings);
    TemplateExpander expander(table.player_count());
    platform::AtomicBatch nothing(platform::AtomicBatch::kDryRun);
    const PageContext context{{expander, options_.dir, nothing}, options_.clock};
    std::string err;
    for (PageWriter write : site_pages()) {
      if (!write(standings, context, &err)) stop(err);
    }
    if (!write_standings_exports(standings, options_.dir, nothing, options_.clock, &err)) stop(err);
    const std::vector<Change> changes =
        detect_changes(intake_for_changes(table, outcomes_), best_times_of(standings));
    const ChangesRun changes_run{options_.dir, options_.messages, options_.clock(), &nothing};
    if (!record_changes(changes_run, changes, &err)) stop(err);
    // What the run would add to the history, which the dry run above leaves as it is.
    for (const Change& change : changes) platform::send(options_.messages, change_message(change));
  }

  const RunOptions& options_;
  std::vector<IntakeOutcome> outcomes_;
  PublishedPlayers published_;
  bool failed_ = false;
};

}  // namespace

int check_rankgen(const RunOptions& options) { return Check(options).run(); }

}  // namespace rankgen
