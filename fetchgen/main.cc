// fetchgen: writes the script that downloads the players' times pages. See --help.
#include <cstdio>
#include <cstring>

#include "fetchgen/fetch_script.h"

namespace {

constexpr char kUsage[] = "Usage: fetchgen [--help | --version]\n";
constexpr char kHelp[] =
    "Run in the community's working directory. Reads roster.txt and writes tuk2.bat (and, on\n"
    "POSIX, the executable tuk2.sh), which downloads every player's page address with lynx into\n"
    "lc/ID.htm and then runs tuk3.bat (tuk3.sh). tuk2.sh fetches up to 8 pages at a time and\n"
    "gives up on a host after 30 s without a connection or 60 s without data. Creates lc when\n"
    "it is missing. Messages go to standard output.\n"
    "Exit status: 0 when the scripts were written, 1 after a one-line message on a faulty\n"
    "roster (no script is changed) or a script that cannot be written, 2 for a wrong command\n"
    "line.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("fetchgen %s\n", RANKGEN_VERSION);
    return 0;
  }
  if (argc != 1) {
    std::fputs(kUsage, stdout);
    return 2;
  }
  return fetchgen::write_fetch_scripts(platform::WorkDir{}, platform::standard_output_sink());
}
