// The whole run of the ranker: read the roster, take in every player's times, compute the
// standings once, and hand them to every page writer of the site in its fixed order. Everything the
// run needs is handed in, so a test can run it in a folder of its own with its own clock and
// collect its messages.
#ifndef RANKGEN_RUN_RUN_H_
#define RANKGEN_RUN_RUN_H_

#include <chrono>

#include "platform/file_names.h"
#include "platform/messages.h"
#include "rankgen/core/time_text.h"

namespace rankgen {

struct RunOptions {
  platform::WorkDir dir;
  platform::MessageSink messages;
  /// Where the reason behind a fatal message goes (the file and the system's reason), one line
  /// after it; standard error in the program. Unset, reasons are not told.
  platform::MessageSink reasons;
  /// The time of the pages' date stamps, read once per page, by the threads that render them:
  /// it must be safe to call from several threads at once.
  LocalClock clock = system_local_clock();
  /// How long a run waits for another run in the same folder to end before it gives up.
  std::chrono::milliseconds lock_wait{60000};
};

/// Runs the ranker. Returns the exit status: 0 for a complete run (also one that reported failed
/// pages), 1 after a fatal message, which is the run's last message. Once the roster is read, the
/// run holds the folder's lock (platform/run_lock.h) until it returns; a run that cannot have it
/// within options.lock_wait stops with a fatal message, having written nothing.
int run_rankgen(const RunOptions& options);

}  // namespace rankgen

#endif  // RANKGEN_RUN_RUN_H_
