#include "rankgen/standings/standings.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

namespace rankgen {
namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The sum of the three difficulties' values: the overall points or total time.
std::int32_t sum_of(const std::array<Placing, kDifficulties>& per_difficulty) {
  std::int32_t sum = 0;
  for (const Placing& p : per_difficulty) sum += p.value;
  return sum;
}

// Keys of entries 0 to count - 1 from key_of(player index); the table is cleared first so that
// nothing of an earlier ranking shows through.
template <typename KeyOf>
void fill_keys(RankTable& table, int count, KeyOf key_of) {
  table.clear();
  for (int i = 0; i < count; ++i) table[i].key = key_of(i);
}

// Whether entry i of a ranked table shares its place with a neighbour.
bool tied_at(const RankTable& table, int count, int i) {
  const std::int32_t rank = table[i].rank;
  return (i > 0 && table[i - 1].rank == rank) || (i + 1 < count && table[i + 1].rank == rank);
}

// Items 0 to count - 1 of work(item, slot) on the pool's threads while this thread does
// `beside`, or on this thread one after the other after `beside` where there are none; returns
// once every item is done.
template <typename Work, typename Beside>
void run_items(platform::WorkerPool* pool, int count, const Work& work, const Beside& beside) {
  if (pool == nullptr || pool->threads() == 0) {
    beside();
    for (int i = 0; i < count; ++i) work(i, 0);
    return;
  }
  platform::PoolJob job(*pool, count, [&work](int item, int slot) { work(item, slot); });
  beside();
  for (int i = 0; i < count; ++i) job.wait_for(i);
}

template <typename Work>
void run_items(platform::WorkerPool* pool, int count, const Work& work) {
  run_items(pool, count, work, [] {});
}

// On two threads the copies through the rankings' own arrays (see Steps) cost about what the
// second thread gains, so the standings use a pool only from three threads on.
constexpr int kFewestThreads = 3;

// The rankings of the sums and the record scores, numbered so that the overall record ranking,
// the only one that sorts by comparison and so the longest, comes first; then the records per
// difficulty, the overall and difficulty totals, and the stages' points.
constexpr int kStageRankings = kStages * kDifficulties;
constexpr int kRecordRankings = 1 + kDifficulties;
constexpr int kTotalRankings = 2 + 2 * kDifficulties;
constexpr int kSumRankings = kRecordRankings + kTotalRankings + kStages;
constexpr int kFirstTotal = kRecordRankings;
constexpr int kFirstStagePoints = kRecordRankings + kTotalRankings;

// Where sum ranking r keeps its placings and page order, and whether more ranks higher (all but
// the times).
Placing& sum_placing(PlayerStandings& p, int r) {
  if (r == 0) return p.overall_record_score;
  if (r < kRecordRankings) return p.record_score[at(r - 1)];
  if (r == kFirstTotal) return p.overall_points;
  if (r == kFirstTotal + 1) return p.overall_time;
  if (r < kFirstTotal + 2 + kDifficulties) return p.difficulty_points[at(r - kFirstTotal - 2)];
  if (r < kFirstStagePoints) return p.difficulty_time[at(r - kFirstTotal - 2 - kDifficulties)];
  return p.stage_points[at(r - kFirstStagePoints)];
}

PageOrder& sum_order(Standings& out, int r) {
  if (r == 0) return out.overall_record_order;
  if (r < kRecordRankings) return out.record_order[at(r - 1)];
  if (r == kFirstTotal) return out.overall_points_order;
  if (r == kFirstTotal + 1) return out.overall_time_order;
  if (r < kFirstTotal + 2 + kDifficulties)
    return out.difficulty_points_order[at(r - kFirstTotal - 2)];
  if (r < kFirstStagePoints)
    return out.difficulty_time_order[at(r - kFirstTotal - 2 - kDifficulties)];
  return out.stage_points_order[at(r - kFirstStagePoints)];
}

bool more_first(int r) {
  return r != kFirstTotal + 1 && (r < kFirstTotal + 2 + kDifficulties || r >= kFirstStagePoints);
}

// What the steps pass on to each other. A ranking runs over all players and a player's fields
// are spread over the rankings, so a ranking writing into the players' standings would write a
// cache line per player that the next ranking on another worker writes again. Instead each
// ranking writes arrays of its own, by player, and the players' standings are filled from them
// in blocks of players, each block by one worker. A ranking's arrays and a slot's rank table are
// allocated by the worker that first fills them, so that their pages are first touched there and
// not all on the waiting thread. On one thread the results go straight into the players'
// standings (`apart` false), where the copies would only cost.
struct Steps {
  Steps(int slots, bool keep_apart) : apart(keep_apart), tables(at(slots)) {}
  // Room for the values of the sum rankings and the tallies.
  void size_sums(int players) {
    for (auto& values : value) values.resize(at(players));
    tallies.resize(at(players));
  }
  RankTable& table(int slot) {
    std::unique_ptr<RankTable>& t = tables[at(slot)];
    if (t == nullptr) t = std::make_unique<RankTable>();
    return *t;
  }
  const bool apart;
  std::vector<std::unique_ptr<RankTable>> tables;                 // one per worker slot
  std::array<std::vector<StageResult>, kStageRankings> stage;     // [s * kDifficulties + d][player]
  std::array<std::vector<std::int32_t>, kStageRankings> holders;  // in player index order
  std::array<std::vector<std::int32_t>, kSumRankings> value;      // [r][player], as shown
  std::array<std::vector<Placing>, kSumRankings> placing;         // [r][player]
  std::vector<RecordTally> tallies;                               // by player
};

// The first player of block `block` when `count` players are cut into `blocks` equal blocks.
int block_start(int block, int blocks, int count) {
  return static_cast<int>(static_cast<std::int64_t>(count) * block / blocks);
}

// Stage s on difficulty d (ranking k = s * kDifficulties + d) ranked by time: each player's
// result, the page order, the best time and its holders (the players of the first place).
void rank_stage(const roster::PlayerTable& table, const NameOrder& names, int k, Standings& out,
                Steps& steps, RankTable& work) {
  const int s = k / kDifficulties, d = k % kDifficulties;
  const int n = out.player_count;
  fill_keys(work, n, [&](int i) { return table[i].difficulty[at(d)].stage_time[at(s)]; });
  rank_with_points(work, names);
  PageOrder& order = out.stage_order[at(s)][at(d)];
  order.resize(at(n));
  std::vector<StageResult>& results = steps.stage[at(k)];
  if (steps.apart) results.resize(at(n));
  for (int i = 0; i < n; ++i) {
    const RankEntry& e = work[i];
    order[at(i)] = e.player;
    const StageResult result{e.key, e.rank, tied_at(work, n, i), e.points};
    if (steps.apart) {
      results[at(e.player)] = result;
    } else {
      out.players[at(e.player)].stage[at(s)][at(d)] = result;
    }
  }
  BestTime& best = out.best[at(s)][at(d)] = {};
  std::vector<std::int32_t>& holders = steps.holders[at(k)];
  holders.clear();
  if (n == 0) return;
  best.time = work[0].key;
  for (int i = 0; i < n && work[i].rank == 1; ++i) holders.push_back(work[i].player);
  std::sort(holders.begin(), holders.end());
  best.holder_count = static_cast<std::int32_t>(holders.size());
}

// The holders of every best time into holder_list, in stage and difficulty order, and the sums
// of the best times.
void list_holders(const Steps& steps, Standings& out) {
  out.holder_list.clear();
  out.best_time_sum = {};
  for (int k = 0; k < kStageRankings; ++k) {
    BestTime& best = out.best[at(k / kDifficulties)][at(k % kDifficulties)];
    best.first_holder = static_cast<std::int32_t>(out.holder_list.size());
    if (out.player_count == 0) continue;
    out.best_time_sum[at(k % kDifficulties)] += best.time;
    const std::vector<std::int32_t>& holders = steps.holders[at(k)];
    out.holder_list.insert(out.holder_list.end(), holders.begin(), holders.end());
  }
}

// The record scores from a player's tallies: 100 times the records plus the untied ones among
// them, so that more records always win and for equal records more untied ones (a player has at
// most 60 untied records). Also whether the player holds a record at all.
void score_records(PlayerStandings& p) {
  p.overall_record_score.value = 0;
  for (int d = 0; d < kDifficulties; ++d) {
    p.record_score[at(d)].value =
        100 * p.records.record_count[at(d)] + p.records.untied_count[at(d)];
    p.overall_record_score.value += p.record_score[at(d)].value;
  }
  const auto& counts = p.records.record_count;
  p.holds_record = std::any_of(counts.begin(), counts.end(), [](auto c) { return c > 0; });
}

// Players first to last - 1 from the stage rankings: their results, the points and times summed,
// the record tallies (a holder has the first place, an untied one alone) and scores; and the
// values that the sum rankings rank.
void sum_players(const roster::PlayerTable& table, int first, int last, Standings& out,
                 Steps& steps) {
  for (int i = first; i < last; ++i) {
    PlayerStandings& p = out.players[at(i)];
    for (int k = 0; k < kStageRankings; ++k) {
      const int s = k / kDifficulties, d = k % kDifficulties;
      StageResult& r = p.stage[at(s)][at(d)];
      if (steps.apart) r = steps.stage[at(k)][at(i)];
      p.stage_points[at(s)].value += r.points;
      p.difficulty_points[at(d)].value += r.points;
      if (r.place != 1) continue;
      const bool timed = is_record_time(r.time);
      ++p.records.record_count[at(d)];
      if (timed) ++p.timed_records.record_count[at(d)];
      if (r.tied) continue;
      ++p.records.untied_count[at(d)];
      if (timed) ++p.timed_records.untied_count[at(d)];
    }
    for (int d = 0; d < kDifficulties; ++d) {
      p.difficulty_time[at(d)].value = table[i].difficulty[at(d)].total_time;
    }
    p.overall_points.value = sum_of(p.difficulty_points);
    p.overall_time.value = sum_of(p.difficulty_time);
    score_records(p);
    steps.tallies[at(i)] = p.records;
    for (int r = 0; r < kSumRankings; ++r) steps.value[at(r)][at(i)] = sum_placing(p, r).value;
  }
}

// Sum ranking r by its values: its page order and each player's placing.
void rank_sum(const NameOrder& names, int r, Standings& out, Steps& steps, RankTable& work) {
  const int n = out.player_count;
  const std::vector<std::int32_t>& values = steps.value[at(r)];
  const bool negated = more_first(r);
  fill_keys(work, n, [&](int i) { return negated ? -values[at(i)] : values[at(i)]; });
  if (r == 0) {
    rank_with_record_tiebreak(work, names, steps.tallies);
  } else {
    rank_with_points(work, names);
  }
  PageOrder& order = sum_order(out, r);
  order.resize(at(n));
  std::vector<Placing>& placings = steps.placing[at(r)];
  if (steps.apart) placings.resize(at(n));
  for (int i = 0; i < n; ++i) {
    const RankEntry& e = work[i];
    order[at(i)] = e.player;
    const Placing placing{negated ? -e.key : e.key, e.rank, tied_at(work, n, i)};
    if (steps.apart) {
      placings[at(e.player)] = placing;
    } else {
      sum_placing(out.players[at(e.player)], r) = placing;
    }
  }
}

// Sum rankings first to first + count - 1, and their placings put into the players' standings
// in blocks of players where they were kept apart.
void rank_sums(const NameOrder& names, int first, int count, Standings& out, Steps& steps,
               platform::WorkerPool* pool) {
  run_items(pool, count, [&](int item, int slot) {
    rank_sum(names, first + item, out, steps, steps.table(slot));
  });
  if (!steps.apart) return;
  const int blocks = static_cast<int>(steps.tables.size());
  run_items(pool, blocks, [&](int block, int) {
    const int last = block_start(block + 1, blocks, out.player_count);
    for (int i = block_start(block, blocks, out.player_count); i < last; ++i) {
      PlayerStandings& p = out.players[at(i)];
      for (int r = first; r < first + count; ++r) sum_placing(p, r) = steps.placing[at(r)][at(i)];
    }
  });
}

// For the tests' hand-set totals or tallies: the values of sum rankings first to first + count -
// 1 as the players' standings hold them.
void take_values(Standings& out, int first, int count, Steps& steps) {
  for (int i = 0; i < out.player_count; ++i) {
    PlayerStandings& p = out.players[at(i)];
    steps.tallies[at(i)] = p.records;
    for (int r = first; r < first + count; ++r) steps.value[at(r)][at(i)] = sum_placing(p, r).value;
  }
}

}  // namespace

void compute_standings(const roster::PlayerTable& table, Standings& out,
                       platform::WorkerPool* pool) {
  out.table = &table;
  out.player_count = table.player_count();
  if (pool != nullptr && pool->threads() < kFewestThreads) pool = nullptr;
  const NameOrder names(table);
  Steps steps(pool == nullptr ? 1 : pool->slots(), pool != nullptr);
  // The stage rankings write only their own arrays, the page orders and the best times, so the
  // players' standings (a fresh megabyte or more in a run) are allocated beside them.
  run_items(
      pool, kStageRankings,
      [&](int item, int slot) { rank_stage(table, names, item, out, steps, steps.table(slot)); },
      [&] {
        out.players.assign(at(out.player_count), PlayerStandings{});
        out.holder_list.reserve(at(out.player_count * kStages * kDifficulties));
        steps.size_sums(out.player_count);
      });
  list_holders(steps, out);
  const int blocks = static_cast<int>(steps.tables.size());
  run_items(pool, blocks, [&](int block, int) {
    sum_players(table, block_start(block, blocks, out.player_count),
                block_start(block + 1, blocks, out.player_count), out, steps);
  });
  rank_sums(names, 0, kSumRankings, out, steps, pool);
}

void rank_totals(Standings& out) {
  for (PlayerStandings& p : out.players) {
    p.overall_points.value = sum_of(p.difficulty_points);
    p.overall_time.value = sum_of(p.difficulty_time);
  }
  Steps steps(1, false);
  steps.size_sums(out.player_count);
  take_values(out, kFirstTotal, kTotalRankings, steps);
  rank_sums(NameOrder(*out.table), kFirstTotal, kTotalRankings, out, steps, nullptr);
}

void rank_records(Standings& out) {
  for (PlayerStandings& p : out.players) score_records(p);
  Steps steps(1, false);
  steps.size_sums(out.player_count);
  take_values(out, 0, kRecordRankings, steps);
  rank_sums(NameOrder(*out.table), 0, kRecordRankings, out, steps, nullptr);
}

}  // namespace rankgen
