// fetchgen: writes the script that downloads the players' times pages. See --help.
#include "fetchgen/fetch_script.h"
#include "platform/command_line.h"

namespace {

// File names, limits and exit statuses are spelled out by hand here, so a change to them in the
// script writer needs the same edit in this text.
constexpr char kHelp[] =
    "Run in the community's working directory. Reads roster.txt and writes tuk2.bat (and, on\n"
    "POSIX, the executable tuk2.sh), which downloads every player's page address with lynx into\n"
    "lc/ID.htm and then runs tuk3.bat (tuk3.sh). tuk2.sh fetches up to 8 pages at a time; both\n"
    "give up on a host after 30 s without a connection or 60 s without data. Creates lc when\n"
    "it is missing. Messages go to standard output.\n"
    "Exit status: 0 when the scripts were written, 1 after a one-line message on a faulty\n"
    "roster (no script is changed) or a script that cannot be written, 2 for a wrong command\n"
    "line.\n";

}  // namespace

int main(int argc, char** argv) {
  // The test is whether a status is present, not its value, so a status of 0 also ends the run
  // before any script is written.
  if (auto status =
          platform::handle_command_line(argc, argv, {"fetchgen", RANKGEN_VERSION, kHelp})) {
    return *status;
  }
  // This result becomes the exit status, so it has to keep to the 0 and 1 that kHelp promises.
  return fetchgen::write_fetch_scripts(platform::WorkDir{}, platform::standard_output_sink());
}
