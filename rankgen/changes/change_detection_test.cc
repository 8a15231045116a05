#include "rankgen/changes/change_detection.h"

#include <gtest/gtest.h>

namespace rankgen {
namespace {

// A player who had a saved file and whose page was read well, with Dam/Agent times.
PlayerIntake player(const std::string& name, std::int32_t before, std::int32_t now) {
  PlayerIntake p;
  p.name = name;
  p.read_well = true;
  p.had_saved_file = true;
  p.previous[0][0] = before;
  p.current[0][0] = now;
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
      // Slower than no time is still a time, and numbers decide better and worse.
      {1500, 1300, {change(ChangeKind::kBetter, "me", 1500, 1300)}},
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

TEST(ChangeDetection, NewPlayerIsOneChangePlusTheRecordsTaken) {
  PlayerIntake fresh = player("new", kNone, 40);
  fresh.had_saved_file = false;
  fresh.previous[0][0] = 30;  // not read: there was no file
  fresh.current[3][2] = 500;  // Surface 1, 00 Agent: nobody had a time there
  fresh.current[4][1] = 900;  // Bunker 1, Secret Agent: slower than the record
  PlayerIntake old = player("old", 50, 50);
  old.previous[4][1] = old.current[4][1] = 200;
  Change joined;
  joined.kind = ChangeKind::kNewPlayer;
  joined.player = "new";
  Change first = change(ChangeKind::kRecord, "new", kNone, 500);
  first.stage = 3;
  first.difficulty = 2;
  EXPECT_EQ(detect({fresh, old}),
            (std::vector<Change>{joined, change(ChangeKind::kRecord, "new", kNone, 40, 50, {"old"}),
                                 first}));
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
