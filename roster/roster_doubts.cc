/*
 * Finds the roster entries whose fields look shifted by a missing or extra line.
 * find_roster_doubts puts the records back in file order and passes each to shape_break, which
 * returns the first field that does not fit its kind. A flag carried from entry to entry holds
 * back repeats of the same shift. Empty addresses and e-mails do not break the shape and get
 * doubts of their own.
 */
#include "roster/roster_doubts.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "roster/roster_reader.h"

namespace roster {
namespace {

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The lines of an entry's fields after its page id line.
constexpr int kNameOffset = 1;
// The label line at offset 2 is free text with no shape to test, so it has no constant.
constexpr int kColourOffset = 3;
constexpr int kAddressOffset = 4;
constexpr int kEmailOffset = 5;

// Where the entry's shape breaks: the line offset of the first field that does not have the
// shape of its kind and what it holds instead; offset -1 when the shape is right.
struct ShapeBreak {
  int offset = -1;
  std::string what;
};

// The fields are tested in line order and the first misfit is returned, so the reported line is
// the earliest that shows the shift.
ShapeBreak shape_break(const PlayerRecord& player) {
  auto reads = [](std::string_view field, std::string_view kind) {
    return "reads " + platform::quoted(field) + ", which is no " + std::string(kind);
  };
  // "-" passes is_plain_page_id, so the reader takes it as a page id without a fault.
  if (player.page_id == "-") return {0, "the page id line " + reads(player.page_id, "page id")};
  // The reader ends the roster at "-1" only in the place of a page id; one extra line before it
  // turns it into a name.
  if (player.display_name == "-1") {
    return {kNameOffset,
            "the name line reads \"-1\", the roster's end, after an entry's first line"};
  }
  // An empty colour is harmless (the name takes the page's colour), and a shift fills the line.
  if (!player.color.empty() && !looks_like_colour(player.color)) {
    return {kColourOffset, "the colour line " + reads(player.color, "colour")};
  }
  if (!player.page_url.empty() && player.page_url != kNoPageUrl &&
      !looks_like_address(player.page_url)) {
    return {kAddressOffset,
            "the address line " + reads(player.page_url, "page address nor \"---\"")};
  }
  if (!player.email.empty() && player.email != kNoEmail && !looks_like_email(player.email)) {
    return {kEmailOffset, "the e-mail line " + reads(player.email, "e-mail address nor \"???\"")};
  }
  return {};
}

}  // namespace

bool looks_like_colour(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == '#') {
    const std::size_t digits = text.size() - 1;
    return (digits == 3 || digits == 4 || digits == 6 || digits == 8) &&
           std::all_of(text.begin() + 1, text.end(), is_hex);
  }
  const std::size_t open = text.find('(');
  // Without "(" open is npos and substr takes the whole text, so "navy" is tested entire; of
  // "rgb(1,2,3)" only "rgb" is, and the text must then end in ")".
  const std::string_view name = text.substr(0, open);
  if (name.empty() || !std::all_of(name.begin(), name.end(), is_letter)) return false;
  return open == std::string_view::npos || text.back() == ')';
}

bool looks_like_address(std::string_view text) {
  if (text.find("://") != std::string_view::npos) return true;
  return platform::starts_with_ignoring_case(text, "www.");
}

bool looks_like_email(std::string_view text) {
  if (text.starts_with("mailto:")) text.remove_prefix(7);
  const std::size_t at = text.find('@');
  // The unsigned cast below lets bytes above 127 pass, while blanks and control characters up to
  // 32 fail.
  return at != std::string_view::npos && at > 0 && at + 1 < text.size() &&
         text.find('@', at + 1) == std::string_view::npos &&
         std::none_of(text.begin(), text.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

std::vector<RosterDoubt> find_roster_doubts(const PlayerTable& table) {
  std::vector<const PlayerRecord*> in_file_order;
  for (const PlayerRecord& player : table.records) in_file_order.push_back(&player);
  // A completed read leaves the table sorted by name; the entry where a shift begins comes first
  // only in file order.
  std::stable_sort(
      in_file_order.begin(), in_file_order.end(),
      [](const PlayerRecord* a, const PlayerRecord* b) { return a->roster_line < b->roster_line; });
  std::vector<RosterDoubt> doubts;
  bool shifted = false;  // an earlier entry broke the shape and none since has it right
  for (std::size_t n = 0; n < in_file_order.size(); ++n) {
    const PlayerRecord& player = *in_file_order[n];
    const ShapeBreak broken = shape_break(player);
    if (broken.offset >= 0) {
      if (!shifted) {
        doubts.push_back({player.roster_line + broken.offset, player.display_name,
                          "entry " + std::to_string(n + 1) + " (from line " +
                              std::to_string(player.roster_line) + "): " + broken.what +
                              "; a line missing or extra before it?"});
      }
      shifted = true;
      // In a shifted entry an empty address or e-mail line says nothing about the player, so those
      // doubts are skipped.
      continue;
    }
    // A right shape ends the shift, so a later one is named again.
    shifted = false;
    if (player.page_url.empty()) {
      doubts.push_back({player.roster_line + kAddressOffset, player.display_name,
                        "the page address line is empty: the fetch script fetches an empty "
                        "address for the player; write \"---\" for a player without a page"});
    }
    if (player.email.empty()) {
      doubts.push_back({player.roster_line + kEmailOffset, player.display_name,
                        "the e-mail line is empty: the pages link an empty \"mailto:\"; write "
                        "\"???\" for a player without an address"});
    }
  }
  return doubts;
}

}  // namespace roster
