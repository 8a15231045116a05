#include "rankgen/run/record_changes.h"

#include <filesystem>

#include "platform/atomic_writer.h"
#include "rankgen/changes/feed.h"
#include "rankgen/changes/history.h"
#include "rankgen/changes/run_state.h"
#include "rankgen/intake/saved_times.h"
#include "rankgen/pages/changes_page.h"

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

bool write_feed_file(platform::AtomicBatch& pages, const platform::WorkDir& dir, const Site& site,
                     const std::vector<const HistoryEntry*>& entries, std::string_view feed_id,
                     std::string_view when, std::string* err) {
  const std::string name = platform::feed_page_name();
  platform::AtomicWriter out;
  std::string why;
  if (!pages.open(out, dir.path(name), platform::LineEnd::kPlatform, 0666, &why)) {
    *err = platform::cannot("create", "page " + name, why);
    return false;
  }
  // The records page stands in for the changes page on a site without one.
  write_feed(out, entries, feed_id, when,
             has_changes_template(dir) ? platform::kChangesPage : platform::kElitePage, site);
  if (!pages.add(out, "page " + name, &why)) {
    *err = platform::cannot("write", "page " + name, why);
    return false;
  }
  return true;
}

StageGrid grid_of(const std::array<roster::DifficultyBlock, roster::kDifficultyCount>& times) {
  StageGrid grid;
  for (int s = 0; s < roster::kStageCount; ++s) {
    for (int d = 0; d < roster::kDifficultyCount; ++d) grid[s][d] = times[d].stage_time[s];
  }
  return grid;
}

}  // namespace

std::vector<PlayerBefore> saved_players(const platform::WorkDir& dir,
                                        const roster::PlayerTable& table) {
  std::vector<PlayerBefore> players;
  players.reserve(table.records.size());
  for (const roster::PlayerRecord& player : table.records) {
    roster::PlayerRecord saved;
    saved.page_id = player.page_id;
    PlayerBefore p;
    p.page_id = player.page_id;
    p.has_times = load_saved_times(saved, dir, nullptr);
    if (p.has_times) p.times = grid_of(saved.difficulty);
    players.push_back(std::move(p));
  }
  return players;
}

void apply_state(const ChangesBase& base, const roster::PlayerTable& table,
                 std::vector<IntakeOutcome>& outcomes) {
  if (!base.have_state) return;
  const PlayerIndex index(base.state);
  for (int i = 0; i < table.player_count(); ++i) {
    IntakeOutcome& outcome = outcomes[static_cast<std::size_t>(i)];
    const PlayerBefore* before = index.find(table[i].page_id);
    // A failed page keeps the times the last complete run left (its saved file may hold those of a
    // stopped run, whose change then waits for the page's next good reading); the saved file of a
    // player without a page is the operator's, and what it holds counts.
    if (!outcome.read_well && (before == nullptr || !roster::has_page_url(table[i]))) continue;
    outcome.had_saved_file = before != nullptr && before->has_times;
    if (!outcome.had_saved_file) continue;
    for (int s = 0; s < roster::kStageCount; ++s) {
      for (int d = 0; d < roster::kDifficultyCount; ++d) {
        outcome.saved[d].stage_time[s] = before->times[s][d];
      }
    }
  }
}

std::vector<PlayerBefore> players_after(const roster::PlayerTable& table,
                                        const std::vector<IntakeOutcome>& outcomes) {
  std::vector<PlayerBefore> players(table.records.size());
  for (int i = 0; i < table.player_count(); ++i) {
    const IntakeOutcome& outcome = outcomes[static_cast<std::size_t>(i)];
    PlayerBefore& p = players[static_cast<std::size_t>(i)];
    p.page_id = table[i].page_id;
    p.has_times = outcome.read_well || outcome.had_saved_file;
    if (p.has_times) p.times = grid_of(outcome.read_well ? outcome.page : outcome.saved);
  }
  return players;
}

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

bool record_changes(const ChangesRun& run, ChangesBase& base, const std::vector<Change>& changes,
                    std::vector<PlayerBefore> players, std::string* err) {
  const std::string when = rfc3339_time(run.run_time);
  std::string feed_id = base.history.feed_id;
  // A history of earlier versions gets its feed's id written at once, before the folder can move;
  // one that holds more than is kept is cut at once, so that it stays small.
  const bool rewrite =
      !base.history.foreign && ((feed_id.empty() && base.history.found) || base.history.cut);
  if (feed_id.empty()) feed_id = feed_id_from_path(run.dir);
  if (!base.history.foreign) base.history.feed_id = feed_id;
  if (!commit_changes(run.dir, run.pages->dry_run(), when, changes, std::move(players), rewrite,
                      base, err)) {
    return false;
  }
  History own;
  if (base.history.foreign) {
    // Not ours to write; the run's own changes still reach the feed and the page.
    append_changes(own, when, changes);
  }
  const History& history = base.history.foreign ? own : base.history;
  const std::vector<const HistoryEntry*> shown = newest_entries(history, kChangesShown);
  if (!write_feed_file(*run.pages, run.dir, run.site, shown, feed_id, when, err)) return false;
  if (!has_changes_template(run.dir)) return true;
  const std::tm run_time = run.run_time;
  return write_changes_page(
      run.dir, *run.pages, shown, [run_time] { return run_time; }, err);
}

}  // namespace rankgen
