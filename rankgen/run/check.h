// rankgen --check: everything a run reads, read as the run reads it, and nothing written (no page,
// no saved times file, no temporary, no html folder). Every problem the run would meet is reported
// at once, one line each, in the order the run would meet them, beginning with what the run would
// make of it:
//
//   FAILED name: lc/ID.htm[:line]: why    the page does not read: the run prints FAILED and takes
//                                         the saved times
//   UNUSED name: lc/ID.htm:line: why      the page of a player without address does not read; the
//                                         saved times serve, without a FAILED line
//   STOP name: lc/ID.bak: why             the run would stop here (ERROR READING BACKUP)
//   STOP: message                         the run would stop with this message (roster, template)
//   DOUBT name: lc/ID.htm:line: what      a reading the run takes that a person would doubt
//   MARK name: lc/ID.htm:line: whom       a moderator's mark and whom it voids
//   NEAR-MISS name: lc/ID.htm:line: why   a comment in a moderator's page that is nearly a mark
//
// The check is the run's own sequence of steps (run_steps.h) in a mode that writes nothing: the
// intake reads every page on the run's workers and shows it to the page check as it read it, and
// the pages are rendered exactly as the run renders them, into writers that discard, so what
// would stop the run is found by the run's own code, in the run's order.
#ifndef RANKGEN_RUN_CHECK_H_
#define RANKGEN_RUN_CHECK_H_

#include "rankgen/run/run.h"

namespace rankgen {

/// Checks the community in options.dir and sends one message per problem to options.messages.
/// Returns 0 when a run would complete without a FAILED line, 1 otherwise.
int check_rankgen(const RunOptions& options);

}  // namespace rankgen

#endif  // RANKGEN_RUN_CHECK_H_
