#include "rankgen/changes/change_detection.h"

#include <gtest/gtest.h>

namespace rankgen {
namespace {

// A player who had a saved file and whose page was read well, with Dam/Agent times. Everybody
// also has 10:00 on Egypt/00 Agent before and now, so that nobody is new for lack of times.
PlayerIntake player(const std::string& name, std::int32_t before, std::int32_t now) {
  PlayerIntake p;
  p.name = name;
  p.read_well = true;
  p.had_saved_file = true;
  p.previous[0][0] = before;
  p.current[0][0] = now;
  p.previous[19][2] = p.current[19][2] = 600;
  return p;
}

std::vector<Change> detect(const std::vector<PlayerIntake>& players) {
  return detect_changes(players, best_current_times(players));
}

Change change(ChangeKind kind, const std::string& name, std::int32_t old_time,
              std::int32_t new_time, std::int32_t old_record = roster::kNoTime,
              std::vector<std::string> holders = {}) {
  Change c;
  c.kind = kind;
  c.player = name;
  c.stage = 0;
  c.difficulty = 0;
  c.old_time = old_time;
  c.new_time = new_time;
  if (kind == ChangeKind::kRecord || kind == ChangeKind::kSharedRecord) {
    c.old_record = old_record;
    c.previous_holders = std::move(holders);
  }
  return c;
}

constexpr std::int32_t kNone = roster::kNoTime;

}  // namespace

// Names a change in a failure's output.
void PrintTo(const Change& c, std::ostream* os) {
  *os << "{kind " << static_cast<int>(c.kind) << ", " << c.player << ", stage " << c.stage << "/"
      << c.difficulty << ", " << c.old_time << " -> " << c.new_time << ", record " << c.old_record;
  for (const std::string& h : c.previous_holders) *os << " " << h;
  *os << "}";
}

namespace {

TEST(ChangeDetection, TimesOfOnePlayerAgainstTheRecordOfOthers) {
  // "rec" holds Dam/Agent at 50 before and after; "me" moves.
  struct Case {
    std::int32_t before, now;
    std::vector<Change> expected;
  };
  const Case cases[] = {
      {70, 70, {}},
      {70, 60, {change(ChangeKind::kBetter, "me", 70, 60)}},
      {60, 70, {change(ChangeKind::kWorse, "me", 60, 70)}},
      {60, kNone, {change(ChangeKind::kWorse, "me", 60, kNone)}},
      {kNone, 90, {change(ChangeKind::kNewTime, "me", kNone, 90)}},
      {70, 50, {change(ChangeKind::kSharedRecord, "me", 70, 50, 50, {"rec"})}},
      {70, 40, {change(ChangeKind::kRecord, "me", 70, 40, 50, {"rec"})}},
      {kNone, 40, {change(ChangeKind::kRecord, "me", kNone, 40, 50, {"rec"})}},
      // Slower than no time is still a time, and numbers decide better and worse...
      {1500, 1300, {change(ChangeKind::kBetter, "me", 1500, 1300)}},
      {1300, 1500, {change(ChangeKind::kWorse, "me", 1300, 1500)}},
      {kNone, 1300, {change(ChangeKind::kNewTime, "me", kNone, 1300)}},
      // ... but a time taken off the page is worse whatever it was.
      {1300, kNone, {change(ChangeKind::kWorse, "me", 1300, kNone)}},
  };
  for (const Case& c : cases) {
    const auto changes = detect({player("me", c.before, c.now), player("rec", 50, 50)});
    EXPECT_EQ(changes, c.expected) << c.before << " -> " << c.now;
  }
}

TEST(ChangeDetection, RecordOfAHolderWhoImprovesNamesTheHolders) {
  const auto changes = detect({player("a", 50, 45), player("b", 50, 50), player("c", 60, 60)});
  EXPECT_EQ(changes, std::vector<Change>{change(ChangeKind::kRecord, "a", 50, 45, 50, {"a", "b"})});
}

TEST(ChangeDetection, FirstTimeOnAStageNobodyHadIsARecordWithoutHolders) {
  const auto changes = detect({player("a", kNone, 80), player("b", kNone, kNone)});
  EXPECT_EQ(changes, std::vector<Change>{change(ChangeKind::kRecord, "a", kNone, 80)});
}

// A best of 20:00 or more is no record: nobody takes one with a time over it, and beating one is
// the first record, held by nobody before.
TEST(ChangeDetection, BestsAtOrOverNoTimeAreNoRecords) {
  struct Case {
    std::int32_t mine_before, mine_now, other;
    std::vector<Change> expected;
  };
  const Case cases[] = {
      {kNone, 1300, 1500, {change(ChangeKind::kNewTime, "me", kNone, 1300)}},
      {1400, 1300, 1500, {change(ChangeKind::kBetter, "me", 1400, 1300)}},
      {kNone, 1500, 1500, {change(ChangeKind::kNewTime, "me", kNone, 1500)}},
      {1300, 1100, 1500, {change(ChangeKind::kRecord, "me", 1300, 1100)}},
      {1300, 1100, kNone, {change(ChangeKind::kRecord, "me", 1300, 1100)}},
      {1300, 1199, 1199, {change(ChangeKind::kSharedRecord, "me", 1300, 1199, 1199, {"other"})}},
  };
  for (const Case& c : cases) {
    const auto changes =
        detect({player("me", c.mine_before, c.mine_now), player("other", c.other, c.other)});
    EXPECT_EQ(changes, c.expected) << c.mine_before << " -> " << c.mine_now << " by " << c.other;
  }
}

// A player who had no time at all before, with no saved file or with one of sixty no-times, is
// one new player when the first times come, plus the records taken.
TEST(ChangeDetection, NewPlayerIsOneChangePlusTheRecordsTaken) {
  PlayerIntake old = player("old", 50, 50);
  old.previous[4][1] = old.current[4][1] = 200;
  Change joined;
  joined.kind = ChangeKind::kNewPlayer;
  joined.player = "new";
  Change first = change(ChangeKind::kRecord, "new", kNone, 500);
  first.stage = 3;
  first.difficulty = 2;
  const std::vector<Change> joined_with_records = {
      joined, change(ChangeKind::kRecord, "new", kNone, 40, 50, {"old"}), first};
  PlayerIntake fresh = player("new", kNone, 40);
  fresh.previous[19][2] = fresh.current[19][2] = kNone;
  fresh.current[3][2] = 500;  // Surface 1, 00 Agent: nobody had a time there
  fresh.current[4][1] = 900;  // Bunker 1, Secret Agent: slower than the record
  PlayerIntake without_file = fresh;
  without_file.had_saved_file = false;
  without_file.previous[0][0] = 30;  // not read: there was no file
  PlayerIntake still_without_times = player("new", kNone, kNone);
  still_without_times.previous[19][2] = still_without_times.current[19][2] = kNone;
  PlayerIntake nothing_at_all = still_without_times;
  nothing_at_all.had_saved_file = false;
  const struct {
    const char* what;
    PlayerIntake player;
    std::vector<Change> expected;
  } cases[] = {
      {"no saved file", without_file, joined_with_records},
      {"a saved file of no times", fresh, joined_with_records},
      {"no times yet", still_without_times, {}},
      {"no saved file and no times yet", nothing_at_all, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(detect({c.player, old}), c.expected) << c.what;
}

TEST(ChangeDetection, FailedAndInvalidatedPlayersChangeNothing) {
  PlayerIntake failed = player("failed", 70, 70);
  failed.read_well = false;
  PlayerIntake cheat = player("cheat", 60, 10);
  cheat.invalidated = true;
  cheat.current = no_times();  // what invalidation leaves
  // The invalidated player's saved 60 does not count as the record to beat: 55 is a record,
  // held before by "failed"'s 70.
  const auto changes = detect({failed, cheat, player("me", 80, 55)});
  EXPECT_EQ(changes,
            std::vector<Change>{change(ChangeKind::kRecord, "me", 80, 55, 70, {"failed"})});
}

TEST(ChangeDetection, FirstRunRecordsNothing) {
  PlayerIntake a = player("a", kNone, 40);
  a.had_saved_file = false;
  PlayerIntake b = a;
  b.name = "b";
  EXPECT_TRUE(detect({a, b}).empty());
  EXPECT_TRUE(detect({}).empty());
}

TEST(ChangeDetection, ChangesComePlayerByPlayerThenStageAndDifficulty) {
  PlayerIntake a = player("a", 70, 70);
  a.previous[5][1] = 300;
  a.current[5][1] = 310;
  a.previous[0][2] = 100;
  a.current[0][2] = 120;
  PlayerIntake b = player("b", 90, 80);
  const auto changes = detect({a, b});
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].player, "a");
  EXPECT_EQ(changes[0].stage * 10 + changes[0].difficulty, 2);
  EXPECT_EQ(changes[1].stage * 10 + changes[1].difficulty, 51);
  EXPECT_EQ(changes[2].player, "b");
}

}  // namespace
}  // namespace rankgen
