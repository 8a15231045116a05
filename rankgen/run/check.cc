#include "rankgen/run/check.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fetchgen/fetch_script.h"
#include "platform/ascii_text.h"
#include "platform/atomic_writer.h"
#include "platform/messages.h"
#include "rankgen/changes/run_commit.h"
#include "rankgen/changes/site_file.h"
#include "rankgen/intake/intake.h"
#include "rankgen/intake/page_check.h"
#include "rankgen/intake/page_text.h"
#include "rankgen/intake/published_players.h"
#include "rankgen/intake/saved_times.h"
#include "rankgen/run/record_changes.h"
#include "rankgen/run/site_links.h"
#include "rankgen/run/site_steps.h"
#include "roster/roster_doubts.h"
#include "roster/roster_reader.h"

namespace rankgen {
namespace {

// Indexed by Finding::Kind; the order must follow the enum.
constexpr std::string_view kKindWords[] = {"FAILED", "UNUSED",    "STOP", "DOUBT",
                                           "MARK",   "NEAR-MISS", "NEW"};
static_assert(std::size(kKindWords) == static_cast<std::size_t>(Finding::Kind::kNew) + 1,
              "one word per kind of finding");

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
    // The run takes the folder's lock first (the check takes none: it writes nothing).
    const std::string lock = options_.dir.path(platform::kLockFile);
    if (const int error = platform::foresee_open_for_writing(lock); error != 0) {
      stop(platform::cannot("lock", "file " + std::string(platform::kLockFile),
                            std::strerror(error)));
    }
    std::string err;
    if (!read_minimum_times(options_.dir, &minimum_, &err)) stop(err);
    report_site();
    // What the changes are judged against, as the run finds it: the state, a stopped run's
    // commit completed, read without a lock but never torn; the writes the run makes of it
    // before the intake are only foreseen.
    read_changes_base_unlocked(options_.dir, options_.messages, &base_);
    if (!complete_last_commit(options_.dir, base_, &err, true)) stop(err);
    if (!base_.have_state &&
        !write_first_state(options_.dir, saved_players(options_.dir, table), base_, &err, true)) {
      stop(err);
    }
    take_in(table);
    apply_state(base_, table, outcomes_);
    const std::vector<Change> changes = write_site(table);
    check_fetch(table);
    // What the run would add to the history, which the dry run leaves as it is.
    for (const Change& change : changes) platform::send(options_.messages, change_message(change));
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
  // One cause met by two steps (a file the run writes twice) is named once.
  void stop(const std::string& message) {
    failed_ = true;
    if (!stops_named_.insert(message).second) return;
    platform::send(options_.messages, "STOP: " + message);
  }

  // site.txt as the run reads it: a value the run cannot take stops it, a line it skips is a
  // doubt.
  void report_site() {
    std::string err;
    read_site_file(options_.dir, &site_, &err);
    for (const SiteFault& fault : site_.faults) {
      if (fault.stops) {
        stop(site_fault_message(fault));
      } else {
        platform::send(options_.messages, "DOUBT: " + site_fault_message(fault));
      }
    }
  }

  // The intake of a run, player by player in table order, without saving: every page checked,
  // the saved times read where the run would read them.
  void take_in(roster::PlayerTable& table) {
    published_ = read_published_players(options_.dir);
    PageText text;
    // As in the run, a saved file that holds the page's times already is left alone, as long as
    // lc/ could take a new one.
    const bool page_dir_takes_files =
        platform::foresee_new_file_in(options_.dir.path(platform::kPageDir)) == 0;
    outcomes_.assign(static_cast<std::size_t>(table.player_count()), IntakeOutcome());
    for (int i = 0; i < table.player_count(); ++i) {
      roster::PlayerRecord& player = table[i];
      const PageCheck page =
          check_page(table, i, read_page_source(player, options_.dir), text, minimum_);
      for (const Finding& finding : page.findings) report(finding, player.display_name);
      IntakeOutcome& outcome = outcomes_[static_cast<std::size_t>(i)];
      outcome.read_well = page.reads_well;
      if (page.reads_well) {
        // What the saved file holds before the run would replace it, for the changes.
        roster::PlayerRecord before = player;
        outcome.had_saved_file = load_saved_times(before, options_.dir, nullptr, minimum_);
        outcome.saved = before.difficulty;
        const SavedTimesText saved(player);
        if (!page_dir_takes_files || !saved_file_holds(player, options_.dir, saved)) {
          foresee_backing_up(player);
        }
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
    roster::PlayerRecord unbounded = player;
    if (load_saved_times(player, options_.dir, &err, minimum_)) {
      if (load_saved_times(unbounded, options_.dir, nullptr))
        name_dropped_saved_times(player, unbounded);
      return true;
    }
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

  // The saved times that stand in for a page and that the community's minimum drops.
  void name_dropped_saved_times(const roster::PlayerRecord& player,
                                const roster::PlayerRecord& unbounded) {
    const std::string saved = platform::saved_times_name(player.page_id);
    for (int s = 0; s < roster::kStageCount; ++s) {
      for (int d = 0; d < roster::kDifficultyCount; ++d) {
        const std::int32_t time = unbounded.difficulty[d].stage_time[s];
        if (player.difficulty[d].stage_time[s] == time) continue;
        report(Finding{Finding::Kind::kDoubt, saved, 0,
                       std::string(roster::stage_names[s]) + ", " +
                           std::string(roster::difficulty_names[d]) + ": the saved time " +
                           std::to_string(time) + " is below the community's minimum of " +
                           std::to_string(minimum_[s * roster::kDifficultyCount + d]) +
                           " seconds (minimum.txt) and counts as no time"},
               player.display_name);
      }
    }
  }

  // After a good reading the run replaces lc/ID.bak; it stops when it cannot. A folder lc/ that
  // takes no file is named once, at the first player it would stop at.
  void foresee_backing_up(const roster::PlayerRecord& player) {
    const std::string saved = platform::saved_times_name(player.page_id);
    const int error = platform::foresee_replace(options_.dir.path(saved));
    if (error == 0 || (error != EISDIR && page_dir_named_)) return;
    const std::string stops =
        ": the run stops here with \"ERROR BACKING UP " + player.display_name + "\"";
    std::string why;
    if (error == EISDIR) {
      why = "the page reads well, but a folder stands in the place of its saved times" + stops;
    } else {
      page_dir_named_ = true;
      why = "the page reads well, but " + std::string(platform::kPageDir) + " takes no new file (" +
            std::strerror(error) + ")" + stops +
            ", as at every later player whose saved times change";
    }
    report(Finding{Finding::Kind::kStop, saved, 0, why}, player.display_name);
  }

  // The rest of the run, the run's own steps in its order, into a batch that writes nothing and
  // foresees each step: a template or a file that would stop the run stops it here with the run's
  // own message. Unlike the run, the check goes on to the next step. Returns the changes the run
  // would record.
  std::vector<Change> write_site(const roster::PlayerTable& table) {
    platform::AtomicBatch nothing(platform::AtomicBatch::kDryRun);
    std::vector<Change> changes;
    bool stopped = false;
    const StopHandler go_on = [this, &stopped](const std::string& message) {
      stop(message);
      stopped = true;
      return true;
    };
    run_site_steps(options_, table, outcomes_, base_, nothing, go_on, &changes, site_.site);
    // A page that stops the run is missing from what it writes, so the links to it are judged
    // only once the site would be written whole.
    if (stopped) return changes;
    for (const BrokenLink& link : find_broken_links(options_.dir, table, nothing.foreseen())) {
      platform::send(options_.messages, "DOUBT " + link.page + ": " + link.template_name + ":" +
                                            std::to_string(link.line) + ": the link " +
                                            platform::quoted(link.link, kLongestFindingQuote) +
                                            " leads to no file: the run writes no " + link.target +
                                            " and there is none");
    }
    return changes;
  }

  // What fetchgen, which runs before the fetch, would refuse: every address it cannot put into a
  // script, named with its line, and else the first thing that would stop it (lc/ or a script
  // that cannot be written), found by fetchgen's own dry run.
  void check_fetch(const roster::PlayerTable& table) {
    const std::vector<fetchgen::AddressFault> faults = fetchgen::find_address_faults(table);
    for (const fetchgen::AddressFault& fault : faults) {
      // The address is the entry's fifth line.
      fetchgen_stop(std::string(platform::kRosterFile) + ":" +
                    std::to_string(fault.player->roster_line + 4) + ": " + fault.message);
    }
    if (!faults.empty()) return;
    std::string message;
    const platform::MessageSink capture = [&message](std::string_view text) {
      message = text.substr(0, text.find('\n'));
    };
    if (fetchgen::write_fetch_scripts(options_.dir, capture, platform::AtomicBatch::kDryRun) != 0) {
      fetchgen_stop(message);
    }
  }
  void fetchgen_stop(const std::string& message) {
    failed_ = true;
    platform::send(options_.messages, "STOP fetchgen: " + message);
  }

  const RunOptions& options_;
  std::vector<IntakeOutcome> outcomes_;
  PublishedPlayers published_;
  bool failed_ = false;
  bool page_dir_named_ = false;
  roster::MinimumTimes minimum_ = roster::kNoMinimumTimes;
  ChangesBase base_;
  SiteFile site_;
  std::set<std::string> stops_named_;  // a STOP named lc/ as taking no file
};

}  // namespace

int check_rankgen(const RunOptions& options) { return Check(options).run(); }

}  // namespace rankgen
