#include "roster/roster_reader.h"

#include <cstdio>

#include "platform/text_reader.h"

namespace roster {
namespace {

constexpr std::string_view kRosterError = "Error in roster.txt";

// Reads the roster's entries from `in`; the shared body of both entry points.
bool read_entries(platform::TextReader& in, PlayerTable* table, std::string* err) {
  table->records.clear();
  std::string line;
  bool ended_by_line_feed = false;
  // A line that the end of the file cuts off (no line feed) means the file has ended: in the
  // place of a page id that ends the roster without an entry.
  auto next_line = [&]() -> bool {
    return in.read_line(&line, &ended_by_line_feed) && ended_by_line_feed;
  };
  for (;;) {
    bool whole = next_line();
    if (line == "-1" || !whole) break;
    if (line.empty()) {
      *err = std::string(kRosterError);
      return false;
    }
    if (table->player_count() == kMaxPlayers) {
      *err = std::string(kRosterError) + ": more than " + std::to_string(kMaxPlayers) +
             " players (the most the ranking can hold)";
      return false;
    }
    int entry = table->player_count() + 1;
    if (!is_plain_page_id(line)) {
      *err = std::string(kRosterError) + ": entry " + std::to_string(entry) + " has page id \"" +
             printable(line) +
             "\", which is not a plain file name (letters, digits, \"_\", \"-\" and \".\", "
             "not starting with \".\")";
      return false;
    }
    PlayerRecord& player = table->records.emplace_back();
    player.page_id = line;
    // A file that ends inside an entry still gives the entry; the missing lines read as empty.
    std::string* fields[] = {&player.display_name, &player.aux_text, &player.color,
                             &player.page_url, &player.email};
    for (std::string* field : fields) {
      next_line();
      *field = line;
    }
    next_line();
    if (line.compare(0, 4, "MOD ") == 0) player.is_moderator = 1;
    next_line();  // line 8 is never interpreted
  }
  if (in.failed()) {
    *err = "Cannot read roster.txt: read error";
    return false;
  }
  sort_by_display_name(*table);
  return true;
}

}  // namespace

bool read_roster(const platform::WorkDir& dir, PlayerTable* table, std::string* err) {
  platform::TextReader in;
  std::string why;
  if (!in.open(dir.path(platform::kRosterFile), &why)) {
    table->records.clear();
    *err = "Cannot read roster.txt: " + why;
    return false;
  }
  return read_entries(in, table, err);
}

bool read_roster_text(std::string_view text, PlayerTable* table, std::string* err) {
  platform::TextReader in;
  in.open_memory(text);
  return read_entries(in, table, err);
}

std::string printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  return out;
}

}  // namespace roster
