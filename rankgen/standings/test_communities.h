// For tests only: a fixed clock, players built in memory, and the two small communities that the
// standings and page tests share, so that a golden file and the standings it lays out come from
// the same times.
#ifndef RANKGEN_STANDINGS_TEST_COMMUNITIES_H_
#define RANKGEN_STANDINGS_TEST_COMMUNITIES_H_

#include <cstdint>
#include <string>

#include "rankgen/core/time_text.h"
#include "roster/capacities.h"
#include "roster/player_table.h"

namespace rankgen {

/// Always June 7, 2024, 15:04:09 ("June 7, 2024 3:04 PM" on a page), so that golden files are
/// stable.
inline LocalClock fixed_clock() {
  return [] {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 5;
    t.tm_mday = 7;
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 9;
    return t;
  };
}

/// A player with every stage time `time` and the totals to match.
inline roster::PlayerRecord player(std::string name, std::string color, std::string aux,
                                   std::int32_t time = roster::kNoTime) {
  roster::PlayerRecord p;
  p.page_id = name;
  p.display_name = std::move(name);
  p.color = std::move(color);
  p.aux_text = std::move(aux);
  for (roster::DifficultyBlock& block : p.difficulty) {
    block.stage_time.fill(time);
    block.total_time = time * roster::kStageCount;
  }
  return p;
}

/// Recomputes every total_time from the stage times.
inline void update_totals(roster::PlayerTable& players) {
  for (roster::PlayerRecord& p : players.records) {
    for (roster::DifficultyBlock& block : p.difficulty) {
      block.total_time = 0;
      for (std::int32_t t : block.stage_time) block.total_time += t;
    }
  }
}

inline std::int32_t& time_of(roster::PlayerTable& players, int i, int s, int d) {
  return players[i].difficulty[static_cast<std::size_t>(d)].stage_time[static_cast<std::size_t>(s)];
}

/// Four players on "Dam": two tied for the best "Agent" time, a "Secret Agent" column where the
/// players without a time share second place ahead of a time above 1200, and an "00 Agent"
/// column without any time. Fay's times were invalidated (no time anywhere). Every other stage
/// has no time at all.
inline roster::PlayerTable four_players() {
  roster::PlayerTable players;
  players.records = {player("Ada", "#FF8080", "AD"), player("bo", "#80FF80", "BO"),
                     player("Cy", "#8080FF", "CY"), player("Fay", "#FFFFFF", "FY")};
  time_of(players, 0, 0, 0) = 60;
  time_of(players, 1, 0, 0) = 60;
  time_of(players, 2, 0, 0) = 75;
  time_of(players, 1, 0, 1) = 3600;
  time_of(players, 2, 0, 1) = 599;
  update_totals(players);
  return players;
}

/// Ada has the best time everywhere except: "Dam" is shared by two on "Agent", six on "Secret
/// Agent" and five on "00 Agent"; nobody but Hal (slower than no time) has a time on "Facility",
/// "00 Agent"; Cy beats Ada on "Runway", "Agent". Fay's times were invalidated; Hal holds
/// nothing.
inline roster::PlayerTable eight_players() {
  roster::PlayerTable players;
  players.records = {player("Ada", "#FF8080", "AD", 100), player("bo", "#80FF80", "BO", 101),
                     player("Cy", "#8080FF", "CY", 102),  player("Dee", "#FFFF00", "DE", 103),
                     player("Eve", "#00FFFF", "EV", 104), player("Fay", "#FFFFFF", "FY"),
                     player("Gus", "#FF00FF", "GU", 106), player("Hal", "#C0C0C0", "HA", 107)};
  time_of(players, 1, 0, 0) = 100;
  for (int i : {0, 1, 2, 3, 4, 6}) time_of(players, i, 0, 1) = 90;
  for (int i : {0, 1, 2, 3, 4}) time_of(players, i, 0, 2) = 95;
  for (int i = 0; i < 7; ++i) time_of(players, i, 1, 2) = roster::kNoTime;
  time_of(players, 7, 1, 2) = 1300;
  time_of(players, 2, 2, 0) = 50;
  update_totals(players);
  return players;
}

}  // namespace rankgen

#endif  // RANKGEN_STANDINGS_TEST_COMMUNITIES_H_
