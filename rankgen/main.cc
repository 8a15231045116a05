// rankgen: turns the players' times pages into the ranking site. See --help.
#include "platform/command_line.h"
#include "platform/system.h"
#include "rankgen/run/check.h"
#include "rankgen/run/community_start.h"
#include "rankgen/run/run.h"

namespace {

// The text after the usage line, which is not part of it: handle_command_line is given the program
// name and the modes separately. The command line test looks for "roster.txt", "Exit status" and
// "--check" in the help output.
constexpr char kHelp[] =
    "Run in the community's working directory. Reads roster.txt, the players' pages lc/ID.htm\n"
    "(or their saved times lc/ID.bak) and the templates roster.bak, stage.bak, diff.bak,\n"
    "elite.bak, elite2.bak and leaders.bak (and, when they exist, player.bak and players.bak);\n"
    "rewrites lc/ID.bak after every good reading and writes the site into html/, with\n"
    "html/player/ID.htm per player, and the standings as html/standings.json and html/times.csv.\n"
    "What changed since the last run is added to changes.txt and shown in the feed\n"
    "html/changes.xml and, with the template changes.bak, in html/changes.htm. Messages go to\n"
    "standard output; after a fatal one, a line on standard error names the file and the\n"
    "system's reason.\n"
    "Exit status: 0 for a complete run (also with FAILED or \"Error reading stage\" lines),\n"
    "1 after a fatal message (roster, saved times, template or page faults), 2 for a wrong\n"
    "command line.\n"
    "\n"
    "--check reads everything a run reads and writes nothing. It prints one line per problem,\n"
    "naming the player, file and line: pages that would fail (FAILED, UNUSED), where the run\n"
    "would stop (STOP), new players without saved times (NEW), readings a person would doubt\n"
    "(DOUBT), moderators' marks (MARK) and comments that nearly are marks (NEAR-MISS).\n"
    "Exit status 0 when a run would complete without a FAILED line, 1 otherwise. See\n"
    "docs/operating.md.\n"
    "\n"
    "--init starts a community in the current folder: it writes every example template, a\n"
    "roster.txt of two players with notes on its format, the sample tuk3.sh and tuk3.bat, and\n"
    "static/ with the site's style and script. It overwrites nothing: when one of those files\n"
    "exists it names it, writes nothing and exits with 1.\n";

}  // namespace

int main(int argc, char** argv) {
  // A closed standard output (rankgen | head -1) must not stop a run half way: its messages are
  // lost, its work is not.
  platform::ignore_closed_pipes();
  std::string_view mode;
  // A status means the program is done: 0 after --help or --version, 2 after a wrong command line,
  // including two modes at once. Without one, the work goes on and `mode` tells which kind it is.
  if (auto status = platform::handle_command_line(
          argc, argv, {"rankgen", RANKGEN_VERSION, kHelp, {"--check", "--init"}}, &mode)) {
    return *status;
  }
  // Only the two sinks are set here; the folder keeps the default of RunOptions in all three
  // modes.
  rankgen::RunOptions options;
  options.messages = platform::standard_output_sink();
  options.reasons = platform::standard_error_sink();
  // Takes the message sink alone, so nothing from --init goes through the sink for reasons.
  if (mode == "--init") return rankgen::start_community(options.dir, options.messages);
  // Whatever is not a known mode ends in a full run, which writes the site. A word added to the
  // list above therefore needs its own branch before this line.
  return mode == "--check" ? rankgen::check_rankgen(options) : rankgen::run_rankgen(options);
}
