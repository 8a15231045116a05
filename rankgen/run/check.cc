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
#include "rankgen/changes/site_file.h"
#include "rankgen/intake/intake.h"
#include "rankgen/intake/page_check.h"
#include "rankgen/intake/saved_times.h"
#include "rankgen/run/record_changes.h"
#include "rankgen/run/run_steps.h"
#include "rankgen/run/site_links.h"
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

class Check : public IntakeObserver {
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
    // The run's own steps in its order, into a batch that writes nothing and an intake that
    // replaces no saved file: what would stop the run stops it here with the run's own message,
    // and the check goes on to the next step.
    findings_.assign(table.records.size(), {});
    RunMode mode;
    mode.check = this;
    mode.stop = [this](const platform::FatalError& stop_at) {
      stop(stop_at.message);
      return true;
    };
    mode.site_read = [this](const SiteFile& site) { report_site(site); };
    RunResult result;
    run_steps(options_, table, mode, &result);
    // A page that stops the run is missing from what it writes, so the links to it are judged
    // only once the site would be written whole.
    if (!result.site_stopped) report_broken_links(table, result.foreseen);
    check_fetch(table);
    // What the run would add to the history, which the dry run leaves as it is.
    for (const Change& change : result.changes) {
      platform::send(options_.messages, change_message(change));
    }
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
  void report_site(const SiteFile& site) {
    for (const SiteFault& fault : site.faults) {
      if (fault.stops) {
        stop(site_fault_message(fault));
      } else {
        platform::send(options_.messages, "DOUBT: " + site_fault_message(fault));
      }
    }
  }

  void start(const roster::MinimumTimes& minimum) override { minimum_ = minimum; }

  // The page of each player as the intake reads it, on its workers: what the run makes of it is
  // kept for the player, to be told in player order once the player is settled.
  void page_read(const roster::PlayerTable& table, int index, const ScannedPage& page) override {
    findings_[static_cast<std::size_t>(index)] =
        check_scanned_page(table, index, page, minimum_).findings;
  }

  void settled(const roster::PlayerTable& table, int index, const PlayerSettled& how) override {
    const roster::PlayerRecord& player = table[index];
    std::vector<Finding>& findings = findings_[static_cast<std::size_t>(index)];
    for (const Finding& finding : findings) report(finding, player.display_name);
    findings = {};
    const std::string saved = platform::saved_times_name(player.page_id);
    if (how.saved_times_loaded) {
      roster::PlayerRecord unbounded = player;
      if (load_saved_times(unbounded, options_.dir, nullptr)) {
        name_dropped_saved_times(player, unbounded);
      }
    } else if (how.new_player) {
      report(Finding{Finding::Kind::kNew, saved, 0,
                     "a player the site never showed (not in html/standings.json) and no saved "
                     "times: the run says \"" +
                         new_player_message(player.display_name) +
                         "\", gives no time on every stage and writes the file with them"},
             player.display_name);
    } else if (!how.read_stop.empty()) {
      std::string why = roster::has_page_url(player) ? "the page does not read"
                                                     : "the player has no page address (---)";
      why += " and there are no saved times to stand in: the run stops here with \"" +
             how.read_stop + "\"; create " + saved + " (twenty lines such as \" 1. 53 61 1200\")";
      report(Finding{Finding::Kind::kStop, saved, 0, why}, player.display_name);
    }
    if (how.replace_error != 0) foresee_backing_up(player, how);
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
  void foresee_backing_up(const roster::PlayerRecord& player, const PlayerSettled& how) {
    const std::string saved = platform::saved_times_name(player.page_id);
    const int error = how.replace_error;
    if (error != EISDIR && page_dir_named_) return;
    const std::string stops =
        ": the run stops here with \"ERROR BACKING UP " + player.display_name + "\"";
    std::string why = how.new_player ? "the run writes its no-times" : "the page reads well";
    if (error == EISDIR) {
      why += ", but a folder stands in the place of its saved times" + stops;
    } else {
      page_dir_named_ = true;
      why += ", but " + std::string(platform::kPageDir) + " takes no new file (" +
             std::strerror(error) + ")" + stops +
             ", as at every later player whose saved times change";
    }
    report(Finding{Finding::Kind::kStop, saved, 0, why}, player.display_name);
  }

  void report_broken_links(const roster::PlayerTable& table,
                           const std::vector<std::string>& written) {
    for (const BrokenLink& link : find_broken_links(options_.dir, table, written)) {
      platform::send(options_.messages, "DOUBT " + link.page + ": " + link.template_name + ":" +
                                            std::to_string(link.line) + ": the link " +
                                            platform::quoted(link.link, kLongestFindingQuote) +
                                            " leads to no file: the run writes no " + link.target +
                                            " and there is none");
    }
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
  // Per player, what the page check made of the page, until the player is settled.
  std::vector<std::vector<Finding>> findings_;
  bool failed_ = false;
  bool page_dir_named_ = false;
  roster::MinimumTimes minimum_ = roster::kNoMinimumTimes;
  std::set<std::string> stops_named_;  // a STOP named lc/ as taking no file
};

}  // namespace

int check_rankgen(const RunOptions& options) { return Check(options).run(); }

}  // namespace rankgen
