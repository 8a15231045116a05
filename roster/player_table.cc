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
  std::stable_sort(table.records.begin(), table.records.end(),
                   [](const PlayerRecord& x, const PlayerRecord& y) {
                     return compare_names(x.display_name, y.display_name) < 0;
                   });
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
