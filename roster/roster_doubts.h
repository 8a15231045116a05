// Entries that the roster reader takes but a person would doubt. An entry is eight lines with no
// marker between entries, so one line missing or one too many shifts every field after it: the
// colour line then holds the address, the address line the e-mail. The reader cannot tell; here
// each entry's fields are held against the shape of their kind, and the first entry where that
// shape breaks is named, which is where the line is missing or extra (the entries after it only
// inherit the shift). An empty page address or e-mail is named too: the fetch script would fetch
// an empty address, and the pages would link an empty mailto.
#ifndef ROSTER_ROSTER_DOUBTS_H_
#define ROSTER_ROSTER_DOUBTS_H_

#include <string>
#include <vector>

#include "roster/player_table.h"

namespace roster {

struct RosterDoubt {
  int line = 0;        // of roster.txt, from 1
  std::string player;  // the entry's display name
  std::string text;    // one line without line feed
};

/// The doubts about the records of `table` (read from roster.txt, so that each has its
/// roster_line), in file order. After an entry whose shape breaks, the entries that follow are
/// not named again until one has the right shape.
std::vector<RosterDoubt> find_roster_doubts(const PlayerTable& table);

/// True when `text` has the shape of an HTML colour: "#" and 3, 4, 6 or 8 hex digits, a
/// colour's name (letters only), or a function such as "rgb(...)".
bool looks_like_colour(std::string_view text);
/// True when `text` has the shape of a page address: it holds "://" or begins with "www.".
bool looks_like_address(std::string_view text);
/// True when `text` has the shape of an e-mail address: one "@" with text on both sides, no blank.
bool looks_like_email(std::string_view text);

}  // namespace roster

#endif  // ROSTER_ROSTER_DOUBTS_H_
