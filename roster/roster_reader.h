// Reading "roster.txt" into the player table. The roster is eight lines per player: page id,
// display name, label, colour, page address ("---" for none), e-mail ("???" for none), the
// moderator line ("MOD " makes a moderator) and a line that is never read. A line "-1" in the place
// of a page id, or the end of the file there, ends it. The grammar is in docs/file_formats.md.
#ifndef ROSTER_ROSTER_READER_H_
#define ROSTER_ROSTER_READER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_names.h"
#include "roster/player_table.h"

namespace roster {

/// Reads `dir`/roster.txt into *table (emptied first) and sorts it by display name. A UTF-8 byte
/// order mark at the very start of the file is not part of the first line. False when the roster
/// cannot be used; *err then holds the one-line message for the operator: "Error in roster.txt"
/// for an empty page id, or a line naming the file, the entry (or both entries) and the fault:
/// a missing file, more than kMaxPlayers entries, a page id that is not a plain file name, that
/// `names` cannot hold (a device name, a byte above 127, too long for its files in lc/), or that
/// names the same files as an earlier entry's (byte for byte, or but for the case of letters
/// where `names` ignores case).
bool read_roster(const platform::WorkDir& dir, PlayerTable* table, std::string* err,
                 const platform::FileNameRules& names = platform::kFileNameRules);

/// A fault of the roster: the line of roster.txt it is about (0 when none: the file cannot be
/// read), the message read_roster gives for it, and, where that message says no more than "Error
/// in roster.txt", what is wrong there (else empty).
struct RosterFault {
  int line = 0;
  std::string message;
  std::string detail;
};

/// read_roster, telling the fault in full: on false, *fault holds its line, the message and the
/// detail as below.
bool read_roster(const platform::WorkDir& dir, PlayerTable* table, RosterFault* fault,
                 const platform::FileNameRules& names = platform::kFileNameRules);

/// The rules of read_roster, but every entry whose page id is at fault is named, in file order;
/// the reading stops only at a fault after which entries cannot be told apart or counted (an
/// empty page id, too many entries) or at an unreadable file. The records read keep their lines
/// (roster_line), also when there are faults. True, with the table sorted, when there is no fault.
bool find_roster_faults(const platform::WorkDir& dir, PlayerTable* table,
                        std::vector<RosterFault>* faults,
                        const platform::FileNameRules& names = platform::kFileNameRules);

/// The same rules on a roster held in memory (tests and fuzzing).
bool read_roster_text(std::string_view text, PlayerTable* table, std::string* err,
                      const platform::FileNameRules& names = platform::kFileNameRules);

/// The message on a roster that cannot be used: "Error in roster.txt", followed by ": FAULT"
/// when `fault` is not empty.
std::string roster_error(std::string_view fault = {});

}  // namespace roster

#endif  // ROSTER_ROSTER_READER_H_
