#include "roster/player_table.h"

#include <algorithm>

#include "platform/ascii_text.h"

namespace roster {

void sum_total_times(PlayerRecord& player) {
  for (DifficultyBlock& block : player.difficulty) {
    std::int64_t total = 0;
    for (std::int32_t t : block.stage_time) total += t;
    block.total_time = static_cast<std::int32_t>(total);
  }
}

void give_no_times(PlayerRecord& player) {
  for (DifficultyBlock& block : player.difficulty) {
    block.stage_time.fill(kNoTime);
    block.total_time = kNoTimeTotal;
  }
}

int compare_names(std::string_view a, std::string_view b) {
  return platform::compare_ignoring_case(a, b);
}

void sort_by_display_name(PlayerTable& table) {
  // A record is large (sixty times beside six strings): the sort moves indices, and the records
  // are then put in their places within the table, one cycle of the order at a time, rather
  // than into a second table (a roster in name order moves nothing).
  std::vector<PlayerRecord>& records = table.records;
  std::vector<int> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&records](int x, int y) {
    return compare_names(records[static_cast<std::size_t>(x)].display_name,
                         records[static_cast<std::size_t>(y)].display_name) < 0;
  });
  // order[i] is the record that belongs at i; a place is marked done by order[i] = i.
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == static_cast<int>(start)) continue;
    PlayerRecord held = std::move(records[start]);
    std::size_t at = start;
    for (;;) {
      const std::size_t from = static_cast<std::size_t>(order[at]);
      order[at] = static_cast<int>(at);
      if (from == start) break;
      records[at] = std::move(records[from]);
      at = from;
    }
    records[at] = std::move(held);
  }
}

bool is_plain_page_id(std::string_view page_id) {
  if (page_id.empty() || page_id.front() == '.') return false;
  for (char c : page_id) {
    unsigned char u = static_cast<unsigned char>(c);
    bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
              u == '_' || u == '-' || u == '.' || u >= 128;
    if (!ok) return false;
  }
  return true;
}

}  // namespace roster
