// The player table: one record per roster entry, sorted by display name right after reading. From
// then on a player is the index of its record, and that order is the order of every loop over the
// players. The ranker fills the times (what it computes from them lives in its standings); the
// fetch script generator uses only the page id, name and address.
#ifndef ROSTER_PLAYER_TABLE_H_
#define ROSTER_PLAYER_TABLE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "roster/capacities.h"

namespace roster {

struct DifficultyBlock {
  /// Seconds per stage, "Dam" to "Egypt"; kNoTime for no time.
  std::array<std::int32_t, kStageCount> stage_time{};
  /// Sum of the twenty stage times.
  std::int32_t total_time = 0;
};

struct PlayerRecord {
  std::string page_id;       // base name of the player's files in "lc"
  std::string display_name;  // shown on every page; the sort key
  std::string aux_text;      // short label, shown on the elite page
  std::string color;         // HTML colour of the player's name
  std::string page_url;      // address of the times page, or "---"
  std::string email;         // e-mail address, or "???"
  std::int32_t is_moderator = 0;
  std::array<DifficultyBlock, kDifficultyCount> difficulty{};
  std::int32_t invalidated = 0;
  /// The line of roster.txt (from 1) that holds the entry's page id; its other fields follow on
  /// the next lines, in the order above. 0 for a record that was not read from a file.
  int roster_line = 0;
};

struct PlayerTable {
  /// At most kMaxPlayers records, in sorted order once the roster has been read.
  std::vector<PlayerRecord> records;

  int player_count() const { return static_cast<int>(records.size()); }
  PlayerRecord& operator[](int i) { return records[static_cast<std::size_t>(i)]; }
  const PlayerRecord& operator[](int i) const { return records[static_cast<std::size_t>(i)]; }
};

/// Compares display names byte by byte as unsigned values after mapping only A to Z to lower
/// case; a text that is a prefix of the other comes first. Negative, zero or positive.
int compare_names(std::string_view a, std::string_view b);

/// True when the player has a times page address (anything but exactly "---", even an empty line).
inline bool has_page_url(const PlayerRecord& player) { return player.page_url != kNoPageUrl; }
/// True when the player gave an e-mail address (anything but exactly "???").
inline bool has_email(const PlayerRecord& player) { return player.email != kNoEmail; }

/// Sets the total_time of each of the player's blocks to the sum of its stage times. The sum is
/// taken in 64 bits and kept modulo 2^32, so that times near the int32 limit (a saved file may hold
/// any number) cannot overflow.
void sum_total_times(PlayerRecord& player);

/// Gives the player no time on all sixty stages: kNoTime everywhere, kNoTimeTotal as each total
/// (what a voided player gets).
void give_no_times(PlayerRecord& player);

/// Sorts the records by display name with compare_names. Stable: players whose names compare
/// equal keep their roster file order, so two runs on the same files give the same pages.
void sort_by_display_name(PlayerTable& table);

/// True when `page_id` may name files and stand in script command lines: ASCII letters, digits,
/// "_", "-", "." and bytes 128 to 255, not empty and not starting with ".".
bool is_plain_page_id(std::string_view page_id);

}  // namespace roster

#endif  // ROSTER_PLAYER_TABLE_H_
