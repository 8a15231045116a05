// The preconditions that headers state with "REQUIRES:", checked where a broken one is worth a
// stop: in debug builds and in the fuzz build (RANKGEN_CHECK_REQUIRES), never in a release build,
// whose callers the tests and the fuzzers have already held to them. A broken precondition is a
// fault of the program, not of its input, so it aborts with the condition and its place.
#ifndef PLATFORM_REQUIRES_H_
#define PLATFORM_REQUIRES_H_

#include <cstdio>
#include <cstdlib>

#if !defined(NDEBUG) || defined(RANKGEN_CHECK_REQUIRES)
#define RANKGEN_REQUIRES(condition)   \
  ((condition) ? static_cast<void>(0) \
               : ::platform::requirement_broken(#condition, __FILE__, __LINE__))
#else
#define RANKGEN_REQUIRES(condition) static_cast<void>(0)
#endif

namespace platform {

[[noreturn]] inline void requirement_broken(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: REQUIRES broken: %s\n", file, line, condition);
  std::abort();
}

}  // namespace platform

#endif  // PLATFORM_REQUIRES_H_
