#include "rankgen/standings/standings.h"

#include <algorithm>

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

// A ranked table's order into `order`, and each entry's place into place_of(player). The value
// is the key, negated where more ranks higher.
template <typename PlacingOf>
void keep_ranking(const RankTable& table, int count, bool negated, PageOrder& order,
                  PlacingOf placing_of) {
  order.resize(at(count));
  for (int i = 0; i < count; ++i) {
    const RankEntry& e = table[i];
    order[at(i)] = e.player;
    Placing& p = placing_of(e.player);
    p.value = negated ? -e.key : e.key;
    p.place = e.rank;
    p.tied =
        (i > 0 && table[i - 1].rank == e.rank) || (i + 1 < count && table[i + 1].rank == e.rank);
  }
}

void place_stages(const roster::PlayerTable& table, const NameOrder& names, Standings& out,
                  RankTable& work) {
  const int n = out.player_count;
  for (int s = 0; s < kStages; ++s) {
    for (int d = 0; d < kDifficulties; ++d) {
      fill_keys(work, n, [&](int i) { return table[i].difficulty[at(d)].stage_time[at(s)]; });
      rank_with_points(work, names);
      PageOrder& order = out.stage_order[at(s)][at(d)];
      order.resize(at(n));
      for (int i = 0; i < n; ++i) {
        const RankEntry& e = work[i];
        order[at(i)] = e.player;
        PlayerStandings& p = out.players[at(e.player)];
        StageResult& r = p.stage[at(s)][at(d)];
        r.time = e.key;
        r.place = e.rank;
        r.tied = (i > 0 && work[i - 1].rank == e.rank) || (i + 1 < n && work[i + 1].rank == e.rank);
        r.points = e.points;
        p.stage_points[at(s)].value += e.points;
        p.difficulty_points[at(d)].value += e.points;
      }
    }
    fill_keys(work, n, [&](int i) { return -out.players[at(i)].stage_points[at(s)].value; });
    rank_with_points(work, names);
    keep_ranking(work, n, true, out.stage_points_order[at(s)],
                 [&](int i) -> Placing& { return out.players[at(i)].stage_points[at(s)]; });
  }
}

void find_records(const roster::PlayerTable& table, Standings& out) {
  out.holder_list.clear();
  out.best_time_sum = {};
  for (int s = 0; s < kStages; ++s) {
    for (int d = 0; d < kDifficulties; ++d) {
      BestTime& best = out.best[at(s)][at(d)] = {};
      best.first_holder = static_cast<std::int32_t>(out.holder_list.size());
      if (out.player_count == 0) continue;
      best.time = table[0].difficulty[at(d)].stage_time[at(s)];
      for (const roster::PlayerRecord& p : table.records) {
        best.time = std::min(best.time, p.difficulty[at(d)].stage_time[at(s)]);
      }
      out.best_time_sum[at(d)] += best.time;
      const bool timed = is_record_time(best.time);
      for (int i = 0; i < out.player_count; ++i) {
        if (table[i].difficulty[at(d)].stage_time[at(s)] != best.time) continue;
        out.holder_list.push_back(i);
        ++out.players[at(i)].records.record_count[at(d)];
        if (timed) ++out.players[at(i)].timed_records.record_count[at(d)];
        ++best.holder_count;
      }
      if (best.untied()) {
        PlayerStandings& alone = out.players[at(out.holder_list.back())];
        ++alone.records.untied_count[at(d)];
        if (timed) ++alone.timed_records.untied_count[at(d)];
      }
    }
  }
}

void place_totals(const NameOrder& names, Standings& out, RankTable& work) {
  const int n = out.player_count;
  auto player = [&out](int i) -> PlayerStandings& { return out.players[at(i)]; };
  for (int d = 0; d < kDifficulties; ++d) {
    fill_keys(work, n, [&](int i) { return -player(i).difficulty_points[at(d)].value; });
    rank_with_points(work, names);
    keep_ranking(work, n, true, out.difficulty_points_order[at(d)],
                 [&](int i) -> Placing& { return player(i).difficulty_points[at(d)]; });
    fill_keys(work, n, [&](int i) { return player(i).difficulty_time[at(d)].value; });
    rank_with_points(work, names);
    keep_ranking(work, n, false, out.difficulty_time_order[at(d)],
                 [&](int i) -> Placing& { return player(i).difficulty_time[at(d)]; });
  }
  fill_keys(work, n, [&](int i) { return -sum_of(player(i).difficulty_points); });
  rank_with_points(work, names);
  keep_ranking(work, n, true, out.overall_points_order,
               [&](int i) -> Placing& { return player(i).overall_points; });
  fill_keys(work, n, [&](int i) { return sum_of(player(i).difficulty_time); });
  rank_with_points(work, names);
  keep_ranking(work, n, false, out.overall_time_order,
               [&](int i) -> Placing& { return player(i).overall_time; });
}

void place_records(const NameOrder& names, Standings& out, RankTable& work) {
  const int n = out.player_count;
  auto player = [&out](int i) -> PlayerStandings& { return out.players[at(i)]; };
  // A record score is 100 times the records plus the untied ones among them: more records always
  // win, and for equal records more untied ones. A player has at most 60 untied records, so the
  // score's quotient by 100 is the records and the remainder the untied.
  auto score = [&](int i, int d) {
    const RecordTally& t = player(i).records;
    return 100 * t.record_count[at(d)] + t.untied_count[at(d)];
  };
  std::vector<RecordTally> tallies(at(n));
  for (int i = 0; i < n; ++i) {
    tallies[at(i)] = player(i).records;
    const auto& counts = tallies[at(i)].record_count;
    player(i).holds_record =
        std::any_of(counts.begin(), counts.end(), [](auto c) { return c > 0; });
  }
  fill_keys(work, n, [&](int i) {
    std::int32_t sum = 0;
    for (int d = 0; d < kDifficulties; ++d) sum += score(i, d);
    return -sum;
  });
  rank_with_record_tiebreak(work, names, tallies);
  keep_ranking(work, n, true, out.overall_record_order,
               [&](int i) -> Placing& { return player(i).overall_record_score; });
  for (int d = 0; d < kDifficulties; ++d) {
    fill_keys(work, n, [&](int i) { return -score(i, d); });
    rank_with_points(work, names);
    keep_ranking(work, n, true, out.record_order[at(d)],
                 [&](int i) -> Placing& { return player(i).record_score[at(d)]; });
  }
}

}  // namespace

void compute_standings(const roster::PlayerTable& table, Standings& out) {
  out.table = &table;
  out.player_count = table.player_count();
  out.players.assign(at(out.player_count), PlayerStandings{});
  for (int i = 0; i < out.player_count; ++i) {
    for (int d = 0; d < kDifficulties; ++d) {
      out.players[at(i)].difficulty_time[at(d)].value = table[i].difficulty[at(d)].total_time;
    }
  }
  out.holder_list.reserve(at(out.player_count * kStages * kDifficulties));
  RankTable work;
  const NameOrder names(table);
  place_stages(table, names, out, work);
  find_records(table, out);
  place_totals(names, out, work);
  place_records(names, out, work);
}

void rank_totals(Standings& out) {
  RankTable work;
  place_totals(NameOrder(*out.table), out, work);
}

void rank_records(Standings& out) {
  RankTable work;
  place_records(NameOrder(*out.table), out, work);
}

}  // namespace rankgen
