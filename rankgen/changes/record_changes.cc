#include "rankgen/changes/record_changes.h"

#include <cstring>
#include <filesystem>

#include "platform/atomic_writer.h"
#include "rankgen/changes/changes_page.h"
#include "rankgen/changes/feed.h"
#include "rankgen/changes/history.h"

namespace rankgen {
namespace {

// A feed's id as it is first made: from the folder's absolute path, as every run of earlier
// versions made it, so that an existing feed keeps its identity. It is then kept on the history's
// first line and stays when the folder moves; only a site whose history is not ours makes it anew
// on every run.
std::string feed_id_from_path(const platform::WorkDir& dir) {
  std::error_code ec;
  std::filesystem::path where =
      std::filesystem::absolute(dir.root.empty() ? "." : dir.root, ec).lexically_normal();
  return hashed_urn("rankgen changes feed " + where.string());
}

// The history is no page of the site: it is put in place at once, before the pages, so that a run
// that stops at a page has still recorded its changes (its saved times are replaced already). In
// a dry run (the check) it is written nowhere, and only foreseen to be writable.
bool write_history_file(const platform::AtomicBatch& pages, const std::string& path,
                        const History& history, std::string* err) {
  platform::AtomicWriter out;
  std::string why;
  if (pages.dry_run()) {
    if (const int error = platform::foresee_replace(path); error != 0) {
      *err = platform::cannot("write", kHistoryFile, std::strerror(error));
      return false;
    }
    return true;
  }
  if (out.open(path, platform::LineEnd::kPlatform, 0666, &why)) {
    write_history(out, history);
    if (out.commit(&why)) return true;
  }
  *err = platform::cannot("write", kHistoryFile, why);
  return false;
}

bool write_feed_file(platform::AtomicBatch& pages, const platform::WorkDir& dir,
                     const std::vector<const HistoryEntry*>& entries, std::string_view feed_id,
                     std::string_view when, std::string* err) {
  const std::string name = feed_page_name();
  platform::AtomicWriter out;
  std::string why;
  if (!pages.open(out, dir.path(name), platform::LineEnd::kPlatform, 0666, &why)) {
    *err = platform::cannot("create", "page " + name, why);
    return false;
  }
  // The records page stands in for the changes page on a site without one.
  write_feed(out, entries, feed_id, when, has_changes_template(dir) ? kChangesPage : "elite.htm");
  if (!pages.add(out, "page " + name, &why)) {
    *err = platform::cannot("write", "page " + name, why);
    return false;
  }
  return true;
}

}  // namespace

std::vector<PlayerIntake> intake_for_changes(const roster::PlayerTable& table,
                                             const std::vector<IntakeOutcome>& outcomes) {
  std::vector<PlayerIntake> players(static_cast<std::size_t>(table.player_count()));
  for (int i = 0; i < table.player_count(); ++i) {
    const roster::PlayerRecord& record = table[i];
    const IntakeOutcome& outcome = outcomes[static_cast<std::size_t>(i)];
    PlayerIntake& p = players[static_cast<std::size_t>(i)];
    p.name = record.display_name;
    p.read_well = outcome.read_well;
    p.invalidated = record.invalidated != 0;
    p.had_saved_file = outcome.had_saved_file;
    for (int s = 0; s < roster::kStageCount; ++s) {
      for (int d = 0; d < roster::kDifficultyCount; ++d) {
        p.previous[s][d] = outcome.saved[d].stage_time[s];
        p.current[s][d] = record.difficulty[d].stage_time[s];
      }
    }
  }
  return players;
}

StageGrid best_times_of(const Standings& standings) {
  StageGrid best = no_times();
  if (standings.player_count == 0) return best;
  for (int s = 0; s < roster::kStageCount; ++s) {
    for (int d = 0; d < roster::kDifficultyCount; ++d) best[s][d] = standings.best_time(s, d).time;
  }
  return best;
}

std::string change_message(const Change& change) {
  std::string text = "CHANGE " + change_title(change);
  const std::string details = change_details(change);
  if (!details.empty()) text += ", " + details;
  return text;
}

bool record_changes(const ChangesRun& run, const std::vector<Change>& changes, std::string* err) {
  const std::string path = run.dir.path(kHistoryFile);
  History history;
  read_history(path, &history, run.messages);
  const std::string when = rfc3339_time(run.run_time);
  std::string feed_id = history.feed_id;
  // A history of earlier versions gets its feed's id written at once, before the folder can move;
  // one that holds more than is kept is cut at once, so that it stays small.
  const bool rewrite = !history.foreign && ((feed_id.empty() && history.found) || history.cut);
  if (feed_id.empty()) feed_id = feed_id_from_path(run.dir);
  if (history.foreign) {
    // Not ours to write; the run's own changes still reach the feed and the page.
    history = History();
    append_changes(history, when, changes);
  } else if (!changes.empty() || rewrite) {
    history.feed_id = feed_id;
    append_changes(history, when, changes);
    if (!write_history_file(*run.pages, path, history, err)) return false;
  }
  const std::vector<const HistoryEntry*> shown = newest_entries(history, kChangesShown);
  if (!write_feed_file(*run.pages, run.dir, shown, feed_id, when, err)) return false;
  if (!has_changes_template(run.dir)) return true;
  const std::tm run_time = run.run_time;
  return write_changes_page(
      run.dir, *run.pages, shown, [run_time] { return run_time; }, err);
}

}  // namespace rankgen
