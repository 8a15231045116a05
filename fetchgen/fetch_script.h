// The fetch script generator: reads the roster and writes the script that downloads every
// player's times page with lynx into lc/ID.htm and then hands over to the operator's next script.
// "tuk2.bat" is for the DOS command interpreter (always carriage return and line feed); on POSIX
// "tuk2.sh" does the same job for /bin/sh, made for an unattended job: up to eight pages at a
// time, each lynx call with time limits, tuk3.sh once every fetch has ended. Each address stands
// quoted in the command line so that the interpreter passes it to lynx unchanged; an address that
// no quoting can carry safely makes the roster an error. Both scripts are replaced whole or not at
// all; the directory lc, into which they fetch, is made when missing.
#ifndef FETCHGEN_FETCH_SCRIPT_H_
#define FETCHGEN_FETCH_SCRIPT_H_

#include <string>
#include <vector>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "roster/player_table.h"

namespace fetchgen {

/// Whether tuk2.sh is written beside tuk2.bat: on every system with a POSIX shell.
inline constexpr bool kWritesShellScript = platform::kHasPosixShell;

/// Reads `dir`/roster.txt and writes `dir`/tuk2.bat (and tuk2.sh where kWritesShellScript), with
/// one lynx line per player that has a page address, in display name order. Returns the exit
/// status: 0 when the scripts were written (silently); 1 after one message line to `messages`,
/// when the roster cannot be used (missing, malformed, a page id that is not a plain file name, an
/// address holding a double quote or a control byte or beginning with "-", or one whose tuk2.bat
/// line would be longer than the command interpreter reads; then no script is touched), when lc
/// cannot be made, or when a script cannot be written (the message names it). Before writing,
/// clears the temporaries that killed runs left in `dir`. With kDryRun nothing is written or
/// removed: each step is only foreseen (platform::AtomicBatch), so the status and the message are
/// those a real run would give now, as far as they can be foreseen.
int write_fetch_scripts(const platform::WorkDir& dir, const platform::MessageSink& messages,
                        platform::AtomicBatch::Mode mode = platform::AtomicBatch::kWrite);

/// An address that write_fetch_scripts refuses: the player and the message it stops with.
struct AddressFault {
  const roster::PlayerRecord* player = nullptr;
  std::string message;
};

/// Every address of `table` that write_fetch_scripts refuses, in table order; it stops at the
/// first.
std::vector<AddressFault> find_address_faults(const roster::PlayerTable& table);

}  // namespace fetchgen

#endif  // FETCHGEN_FETCH_SCRIPT_H_
