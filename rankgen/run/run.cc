#include "rankgen/run/run.h"

#include <string>

#include "rankgen/run/run_steps.h"
#include "roster/roster_reader.h"

namespace rankgen {
namespace {

int fatal(const RunOptions& options, const platform::FatalError& stop) {
  return platform::send_fatal(options.messages, options.reasons, stop);
}

// A roster fault names its entry but not where the file holds it; the reason does, so that the
// operator finds the line (a fault that stops the roster before any line has its reason in the
// message already).
platform::FatalError roster_stop(const roster::RosterFault& fault) {
  platform::FatalError stop{fault.message, {}};
  if (fault.line > 0) {
    stop.reason = std::string(platform::kRosterFile) + ":" + std::to_string(fault.line) + ": " +
                  (fault.detail.empty() ? "the first line of the entry at fault (its page id)"
                                        : fault.detail);
  }
  return stop;
}

}  // namespace

int run_rankgen(const RunOptions& options) {
  roster::PlayerTable table;
  roster::RosterFault fault;
  if (!roster::read_roster(options.dir, &table, &fault)) return fatal(options, roster_stop(fault));
  platform::FatalError stopped;
  RunMode mode;
  mode.stop = [&stopped](const platform::FatalError& stop) {
    stopped = stop;
    return false;
  };
  RunResult result;
  if (!run_steps(options, table, mode, &result)) return fatal(options, stopped);
  return 0;
}

}  // namespace rankgen
