/*
 * Turns the players' stage times into places, points, totals and records. One RankTable serves
 * every ranking in turn: rank_places fills its keys, has it sorted and hands each player's place
 * back through a callback. The order matters, as stage rankings add up the points that the
 * difficulty ranking reads, and the overall rankings need the sums over the difficulties. Records
 * are found last, in a pass of their own over the raw times.
 */
#include "rankgen/standings/player_results.h"

#include <algorithm>
#include <functional>

#include "rankgen/standings/rank_table.h"

namespace rankgen {
namespace {

using KeyOf = std::function<std::int32_t(int player)>;

// Ranks every player by key_of and gives each its place (and the points of the place).
void rank_places(RankTable& table, const roster::PlayerTable& players, const KeyOf& key_of,
                 const std::function<void(int player, Place, std::int32_t points)>& set) {
  const int count = players.player_count();
  // Entry i stands for player i only until the ranking reorders the table, so every call writes
  // all keys afresh.
  for (int i = 0; i < count; ++i) table[i].key = key_of(i);
  rank_with_points(table, players);
  for (int i = 0; i < count; ++i) {
    // Equal ranks lie side by side after the sort, so the two neighbours are enough. Keys 50, 50,
    // 70 get ranks 1, 1, 3 and points 100, 100, 95; the first two are tied.
    const bool tied = (i > 0 && table[i - 1].rank == table[i].rank) ||
                      (i + 1 < count && table[i + 1].rank == table[i].rank);
    set(table[i].player, Place{table[i].rank, tied}, table[i].points);
  }
}

}  // namespace

PlayerResults compute_player_results(const roster::PlayerTable& players) {
  PlayerResults results;
  const int count = players.player_count();
  results.players.resize(static_cast<std::size_t>(count));
  auto result = [&](int i) -> PlayerResult& {
    return results.players[static_cast<std::size_t>(i)];
  };
  RankTable table;
  for (int d = 0; d < roster::kDifficultyCount; ++d) {
    const auto du = static_cast<std::size_t>(d);
    for (int s = 0; s < roster::kStageCount; ++s) {
      const auto su = static_cast<std::size_t>(s);
      rank_places(
          table, players, [&](int i) { return players[i].difficulty[du].stage_time[su]; },
          [&](int i, Place place, std::int32_t points) {
            StageResult& r = result(i).difficulty[du].stages[su];
            r.time = players[i].difficulty[du].stage_time[su];
            r.place = place;
            r.points = points;
            result(i).difficulty[du].points.value += points;
          });
    }
    // The smallest key ranks first, so points are negated: 300 and 250 become -300 and -250, and
    // 300 leads. The points for this place are ignored.
    rank_places(
        table, players, [&](int i) { return -result(i).difficulty[du].points.value; },
        [&](int i, Place place, std::int32_t) { result(i).difficulty[du].points.place = place; });
    rank_places(
        table, players, [&](int i) { return players[i].difficulty[du].total_time; },
        [&](int i, Place place, std::int32_t) {
          result(i).difficulty[du].time = Total{players[i].difficulty[du].total_time, place};
        });
  }
  for (PlayerResult& r : results.players) {
    for (const DifficultyResult& d : r.difficulty) {
      r.points.value += d.points.value;
      r.time.value += d.time.value;
    }
  }
  rank_places(
      table, players, [&](int i) { return -result(i).points.value; },
      [&](int i, Place place, std::int32_t) { result(i).points.place = place; });
  rank_places(
      table, players, [&](int i) { return result(i).time.value; },
      [&](int i, Place place, std::int32_t) { result(i).time.place = place; });
  // Without players the records stay empty; the code below reads players[0].
  if (count == 0) return results;
  results.records.resize(roster::kStageCount * roster::kDifficultyCount);
  for (int s = 0; s < roster::kStageCount; ++s) {
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      const auto su = static_cast<std::size_t>(s);
      const auto du = static_cast<std::size_t>(d);
      // Difficulties of one stage lie together: with three of them, stage 2 and difficulty 1 give
      // index 2 * 3 + 1 = 7.
      StageRecord& rec =
          results.records[static_cast<std::size_t>(s * roster::kDifficultyCount + d)];
      rec.time = players[0].difficulty[du].stage_time[su];
      for (const roster::PlayerRecord& p : players.records) {
        rec.time = std::min(rec.time, p.difficulty[du].stage_time[su]);
      }
      // Holders need a second pass, since the best time is known only once every player has been
      // compared.
      for (int i = 0; i < count; ++i) {
        if (players[i].difficulty[du].stage_time[su] == rec.time) rec.holders.push_back(i);
      }
      // Two holders of one time each gain a record but no untied one; a sole holder gains both, so
      // untied_records never exceeds records.
      const bool shared = rec.holders.size() > 1;
      for (int i : rec.holders) {
        PlayerResult& r = result(i);
        r.difficulty[du].stages[su].record = shared ? RecordMark::kShared : RecordMark::kUntied;
        ++r.difficulty[du].records;
        ++r.records;
        if (!shared) {
          ++r.difficulty[du].untied_records;
          ++r.untied_records;
        }
      }
    }
  }
  return results;
}

}  // namespace rankgen
