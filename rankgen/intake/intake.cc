#include "rankgen/intake/intake.h"

#include "platform/atomic_writer.h"
#include "rankgen/intake/invalid_marks.h"
#include "rankgen/intake/saved_times.h"
#include "rankgen/intake/times_parser.h"
#include "roster/capacities.h"

namespace rankgen {
namespace {

// True when a new file can be made in lc/. Saved files that already hold a player's times are
// left in place, which spares most of a run's writing; that is only sound while the folder could
// take a new one, so that a folder that cannot be written still stops the run at the first good
// reading, as it always has.
bool page_dir_takes_files(const platform::WorkDir& dir) {
  platform::AtomicWriter probe;
  return probe.open(dir.path(platform::join_path(platform::kPageDir, "write-check")));
}

}  // namespace

bool take_in_players(roster::PlayerTable& table, PageText& text, const platform::WorkDir& dir,
                     const platform::MessageSink& messages, std::string* err,
                     std::vector<IntakeOutcome>* outcomes) {
  const bool keep_unchanged = page_dir_takes_files(dir);
  if (outcomes) outcomes->assign(static_cast<std::size_t>(table.player_count()), IntakeOutcome());
  for (int i = 0; i < table.player_count(); ++i) {
    roster::PlayerRecord& player = table[i];
    IntakeOutcome* outcome = outcomes ? &(*outcomes)[static_cast<std::size_t>(i)] : nullptr;
    if (read_page_times(table, i, text, dir, messages)) {
      if (outcome) outcome->read_well = true;
      if (!save_times(player, dir, err, keep_unchanged, outcome ? &outcome->saved : nullptr)) {
        return false;
      }
      if (player.is_moderator) apply_invalid_marks(table, i, dir, text);
    } else {
      if (roster::has_page_url(player)) messages("FAILED " + player.display_name + "\n");
      if (!load_saved_times(player, dir, err)) return false;
      if (outcome) outcome->saved = {true, player.difficulty};
    }
  }
  // Only now, so that a mark counts wherever its target stands in the table, and the target's
  // saved file keeps the times of its page.
  for (roster::PlayerRecord& player : table.records) {
    if (!player.invalidated) continue;
    for (roster::DifficultyBlock& block : player.difficulty) {
      block.stage_time.fill(roster::kNoTime);
      block.total_time = roster::kNoTimeTotal;
    }
  }
  return true;
}

}  // namespace rankgen
