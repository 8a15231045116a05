#include "roster/roster_reader.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/messages.h"
#include "platform/text_reader.h"
#include "platform/utf8.h"

namespace roster {
namespace {

// Some editors begin a UTF-8 file with this mark; it is not text of the first line.

// True when the part of `page_id` before its first "." is a name that Windows keeps for a
// device (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9), in any case: such a file cannot be
// made, and writing to it reaches the device.
bool is_device_name(std::string_view page_id) {
  const std::string stem = platform::lower_ascii(page_id.substr(0, page_id.find('.')));
  if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") return true;
  return stem.size() == 4 && (stem.compare(0, 3, "com") == 0 || stem.compare(0, 3, "lpt") == 0) &&
         stem[3] >= '0' && stem[3] <= '9';
}

// Why `page_id`, a plain file name, cannot name the player's files on a system of `names`; empty
// when it can.
std::string page_id_fault(std::string_view page_id, const platform::FileNameRules& names) {
  // The longer of the two names in lc/ sets the limit.
  const std::size_t longest = names.max_name_bytes - std::max(platform::kPlayerPageSuffix.size(),
                                                              platform::kSavedTimesSuffix.size());
  if (page_id.size() > longest) {
    return "which is " + std::to_string(page_id.size()) +
           " bytes long; a page id may have at most " + std::to_string(longest) +
           ", so that its files ID.htm and ID.bak fit the " + std::to_string(names.max_name_bytes) +
           " bytes of a file name";
  }
  if (names.reserves_device_names && is_device_name(page_id)) {
    return "which is a device name on Windows (CON, PRN, AUX, NUL, COM0 to COM9 or LPT0 to LPT9 "
           "before the first \".\")";
  }
  if (names.ascii_only && std::any_of(page_id.begin(), page_id.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 128;
      })) {
    return "which holds a byte above 127: on Windows the fetch script and the programs would name "
           "its file differently";
  }
  return {};
}

// Finds two entries whose page ids name the same files: byte for byte equal, or equal but for
// the case of ASCII letters where the file system ignores case. Entries are numbered in file
// order from 1.
class PageIdRegister {
 public:
  explicit PageIdRegister(const platform::FileNameRules& names)
      : ignores_case_(names.ignores_case) {
    first_entry_.reserve(kMaxPlayers);
  }

  // Registers entry `entry`; false with the message when an earlier entry's id names its files.
  bool add(const PlayerTable& table, int entry, std::string* err) {
    const PlayerRecord& player = table[entry - 1];
    std::string key = ignores_case_ ? platform::lower_ascii(player.page_id) : player.page_id;
    auto [it, added] = first_entry_.emplace(std::move(key), entry);
    if (added) return true;
    const PlayerRecord& earlier = table[it->second - 1];
    std::string both = "entries " + std::to_string(it->second) + " (" +
                       platform::quoted(earlier.display_name) + ") and " + std::to_string(entry) +
                       " (" + platform::quoted(player.display_name) + ") ";
    if (earlier.page_id == player.page_id) {
      *err = roster_error(both + "have the same page id " + platform::quoted(player.page_id));
    } else {
      *err = roster_error(both + "have page ids " + platform::quoted(earlier.page_id) + " and " +
                          platform::quoted(player.page_id) +
                          ", which differ only in letter case: on Windows they name one file");
    }
    return false;
  }

 private:
  bool ignores_case_;
  std::unordered_map<std::string, int> first_entry_;
};

// Reads the roster's entries from `in`; the shared body of the entry points. Without `faults` it
// stops at the first fault, with its message in *err; with `faults` it collects every entry whose
// page id is at fault, with its line, and goes on, and stops only where the entries can no longer
// be told apart (an empty page id) or counted (too many).
bool read_entries(platform::TextReader& in, const platform::FileNameRules& names,
                  PlayerTable* table, std::string* err, std::vector<RosterFault>* faults = nullptr,
                  RosterFault* stop = nullptr) {
  table->records.clear();
  // Room for the most a roster may hold, so that no record is moved while the roster is read.
  table->records.reserve(kMaxPlayers);
  // True when the reading goes on past the fault.
  auto fault = [&](int at, std::string message, std::string detail = {}) {
    if (faults == nullptr) {
      if (stop) *stop = RosterFault{at, message, std::move(detail)};
      *err = std::move(message);
      return false;
    }
    faults->push_back(RosterFault{at, std::move(message), std::move(detail)});
    return true;
  };
  PageIdRegister page_ids(names);
  std::string line;
  bool ended_by_line_feed = false;
  int line_number = 0;  // of the line last read, from 1
  // A line that the end of the file cuts off (no line feed) means the file has ended: in the
  // place of a page id that ends the roster without an entry.
  auto next_line = [&]() -> bool {
    if (!in.read_line(&line, &ended_by_line_feed)) return false;
    ++line_number;
    return ended_by_line_feed;
  };
  for (bool first = true;; first = false) {
    bool whole = next_line();
    if (first) platform::drop_byte_order_mark(line);
    if (line == "-1" || !whole) break;
    const int entry = table->player_count() + 1;
    if (line.empty()) {
      fault(line_number, roster_error(),
            "line " + std::to_string(line_number) + " is blank where entry " +
                std::to_string(entry) + "'s page id belongs: every entry is eight lines");
      return false;
    }
    if (table->player_count() == kMaxPlayers) {
      fault(line_number, roster_error("more than " + std::to_string(kMaxPlayers) +
                                      " players (the most the ranking can hold)"));
      return false;
    }
    if (!is_plain_page_id(line)) {
      if (!fault(line_number,
                 roster_error("entry " + std::to_string(entry) + " has page id " +
                              platform::quoted(line) +
                              ", which is not a plain file name (letters, digits, \"_\", "
                              "\"-\" and \".\", not starting with \".\")"))) {
        return false;
      }
    } else if (std::string why = page_id_fault(line, names); !why.empty()) {
      if (!fault(line_number, roster_error("entry " + std::to_string(entry) + " has page id " +
                                           platform::quoted(line) + ", " + why))) {
        return false;
      }
    }
    PlayerRecord& player = table->records.emplace_back();
    player.page_id = line;
    player.roster_line = line_number;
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
    // Two players with one page id would fetch into, read and save the same files.
    std::string twice;
    if (!page_ids.add(*table, entry, &twice) && !fault(player.roster_line, twice)) return false;
  }
  if (in.failed()) {
    fault(0, platform::cannot("read", platform::kRosterFile, platform::kReadError));
    return false;
  }
  sort_by_display_name(*table);
  return faults == nullptr || faults->empty();
}

}  // namespace

bool read_roster(const platform::WorkDir& dir, PlayerTable* table, std::string* err,
                 const platform::FileNameRules& names) {
  platform::TextReader in;
  std::string why;
  if (!in.open(dir.path(platform::kRosterFile), &why)) {
    table->records.clear();
    *err = platform::cannot("read", platform::kRosterFile, why);
    return false;
  }
  return read_entries(in, names, table, err);
}

bool read_roster(const platform::WorkDir& dir, PlayerTable* table, RosterFault* fault,
                 const platform::FileNameRules& names) {
  platform::TextReader in;
  std::string why;
  if (!in.open(dir.path(platform::kRosterFile), &why)) {
    table->records.clear();
    *fault = RosterFault{0, platform::cannot("read", platform::kRosterFile, why), {}};
    return false;
  }
  return read_entries(in, names, table, &why, nullptr, fault);
}

bool find_roster_faults(const platform::WorkDir& dir, PlayerTable* table,
                        std::vector<RosterFault>* faults, const platform::FileNameRules& names) {
  faults->clear();
  platform::TextReader in;
  std::string why;
  if (!in.open(dir.path(platform::kRosterFile), &why)) {
    table->records.clear();
    faults->push_back(RosterFault{0, platform::cannot("read", platform::kRosterFile, why), {}});
    return false;
  }
  return read_entries(in, names, table, &why, faults);
}

bool read_roster_text(std::string_view text, PlayerTable* table, std::string* err,
                      const platform::FileNameRules& names) {
  platform::TextReader in;
  in.open_memory(text);
  return read_entries(in, names, table, err);
}

std::string roster_error(std::string_view fault) {
  std::string text = "Error in ";
  text += platform::kRosterFile;
  if (!fault.empty()) {
    text += ": ";
    text += fault;
  }
  return text;
}

}  // namespace roster
