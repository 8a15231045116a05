// The standings: everything the site shows, computed once from the final stage times and then
// only read. For every player, stage and difficulty the place and points; the stage sums; the
// points and time totals per difficulty and over all three; the best time of every stage and
// difficulty with its holders; the record tallies. Each ranking also keeps its page order, the
// players in the order a page lists them: by the ranked value, equal values in display name
// order (player index order), so that two runs on the same files give the same pages.
//
// A place is the shared rank from 1: players with equal values have the place of the first of
// them, and `tied` is set for each of them. Points come from points_for_rank of a stage place.
//
// The run owns one Standings, computes it right after intake and hands it to every page and
// export by const reference. It keeps a pointer to the player table it was computed from (names,
// colours, labels), so a reader needs nothing else. Sizes: every vector has one entry per player,
// allocated when computed.
//
// The rankings are independent of each other but for the sums that follow from them, so they may
// be done on a worker pool: the sixty stage rankings first, then the sums' and the records'
// rankings. Each ranking writes only its own fields, and the result is the same on any number of
// workers.
#ifndef RANKGEN_STANDINGS_STANDINGS_H_
#define RANKGEN_STANDINGS_STANDINGS_H_

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/worker_pool.h"
#include "rankgen/standings/rank_table.h"
#include "roster/capacities.h"
#include "roster/player_table.h"

namespace rankgen {

inline constexpr int kStages = roster::kStageCount;
inline constexpr int kDifficulties = roster::kDifficultyCount;

/// A value with its place in one ranking. `value` is shown as it is: seconds for times, points
/// for points, 100 * records + untied records for record scores (never negated).
struct Placing {
  std::int32_t value = 0;
  std::int32_t place = 0;  // shared rank from 1
  bool tied = false;       // another player has the same place in this ranking
};

/// One player's result on one stage and difficulty.
struct StageResult {
  std::int32_t time = roster::kNoTime;  // seconds; kNoTime for none
  std::int32_t place = 0;               // shared rank from 1 among all players, by time
  bool tied = false;                    // another player has the same time
  std::int32_t points = 0;              // points_for_rank(place)
};

/// Players in the order a page lists them: player indices, one per player.
using PageOrder = std::vector<std::int32_t>;

/// Everything computed about one player.
struct PlayerStandings {
  /// [stage][difficulty], stages "Dam" to "Egypt", difficulties "Agent" to "00 Agent".
  std::array<std::array<StageResult, kDifficulties>, kStages> stage{};
  /// Per stage: the points summed over the three difficulties, placed among all players.
  std::array<Placing, kStages> stage_points{};
  /// Per difficulty: the stage points summed over the twenty stages, and the total time.
  std::array<Placing, kDifficulties> difficulty_points{};
  std::array<Placing, kDifficulties> difficulty_time{};
  /// The sums of the three difficulties' points and total times.
  Placing overall_points;
  Placing overall_time;
  /// Records per difficulty as the records and leaders pages count them: best times held
  /// (shared or not), and those held alone, whatever the best time is.
  RecordTally records;
  /// The same, counting only the stages that have a record (is_record_time): what the player
  /// pages and the data exports show.
  RecordTally timed_records;
  /// True when the player holds at least one record of the records page.
  bool holds_record = false;
  /// Record scores (100 * records + untied) per difficulty and summed, with their places; the
  /// overall place breaks equal scores by the harder difficulties' tallies.
  std::array<Placing, kDifficulties> record_score{};
  Placing overall_record_score;
};

/// Whether a best time makes a record. A stage and difficulty has a record only when its best
/// time is below the no-time value (20:00): at 20:00 everybody without a time would hold it, and
/// a time over it, which a page or a saved file may hold, is slower than having none. The records
/// and leaders pages show every best time with its holders, as they always have; the history, the
/// feed, the check, standings.json and the player pages know a record only by this rule.
constexpr bool is_record_time(std::int32_t best) { return best < roster::kNoTime; }

/// The best time of one stage and difficulty and who holds it.
struct BestTime {
  std::int32_t time = roster::kNoTime;  // meaningless when there are no players
  std::int32_t first_holder = 0;        // into Standings::holder_list
  std::int32_t holder_count = 0;        // 0 only when there are no players
  bool untied() const { return holder_count == 1; }
  /// True when the stage and difficulty has a record (is_record_time) and somebody holds it.
  bool is_record() const { return holder_count > 0 && is_record_time(time); }
};

struct Standings {
  /// The table these standings were computed from; it must outlive them unchanged.
  const roster::PlayerTable* table = nullptr;
  int player_count = 0;
  /// By player index.
  std::vector<PlayerStandings> players;

  /// Page orders. stage_order[s][d] by time (the stage page's columns), stage_points_order[s]
  /// by points summed over the difficulties (its top list).
  std::array<std::array<PageOrder, kDifficulties>, kStages> stage_order;
  std::array<PageOrder, kStages> stage_points_order;
  /// Per difficulty, by points (more first) and by total time (less first).
  std::array<PageOrder, kDifficulties> difficulty_points_order;
  std::array<PageOrder, kDifficulties> difficulty_time_order;
  /// Over the three difficulties, by points and by time.
  PageOrder overall_points_order;
  PageOrder overall_time_order;
  /// By record score, per difficulty and overall (higher first).
  std::array<PageOrder, kDifficulties> record_order;
  PageOrder overall_record_order;

  /// [stage][difficulty]; holders are listed in holder_list in player index order.
  std::array<std::array<BestTime, kDifficulties>, kStages> best{};
  std::vector<std::int32_t> holder_list;
  /// Per difficulty the sum of the twenty best times (0 with no players).
  std::array<std::int32_t, kDifficulties> best_time_sum{};

  const roster::PlayerRecord& record(int player) const { return (*table)[player]; }
  const StageResult& result(int player, int s, int d) const {
    return players[static_cast<std::size_t>(player)]
        .stage[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)];
  }
  const BestTime& best_time(int s, int d) const {
    return best[static_cast<std::size_t>(s)][static_cast<std::size_t>(d)];
  }
  /// The holders of the best time of stage s on difficulty d, in player index order.
  std::span<const std::int32_t> holders(int s, int d) const {
    const BestTime& b = best_time(s, d);
    return {holder_list.data() + b.first_holder, static_cast<std::size_t>(b.holder_count)};
  }
  /// The holders of the record of stage s on difficulty d: holders(s, d) where there is a
  /// record (BestTime::is_record), else none.
  std::span<const std::int32_t> record_holders(int s, int d) const {
    if (!best_time(s, d).is_record()) return {};
    return holders(s, d);
  }
};

/// Computes every field of `out` from the stage and total times of `table` (intake and
/// invalidation done), replacing whatever it held, and points out.table at `table`. Never fails.
/// With `pool` (of three threads or more) the rankings are spread over its threads; without one,
/// or with fewer threads, they are done here one after the other. The result is the same.
/// REQUIRES: no other job of `pool` is under way.
void compute_standings(const roster::PlayerTable& table, Standings& out,
                       platform::WorkerPool* pool = nullptr);

/// The last two steps of compute_standings on their own, for tests that set totals or tallies
/// by hand. rank_totals places difficulty_points and difficulty_time from their values, sets the
/// overall sums and places them and fills their page orders; rank_records sets holds_record,
/// the record scores, their places and page orders from the tallies (`records`).
/// REQUIRES: `out` has been computed by compute_standings.
void rank_totals(Standings& out);
void rank_records(Standings& out);

}  // namespace rankgen

#endif  // RANKGEN_STANDINGS_STANDINGS_H_
