// What the machine offers a run beyond plain file access: how many cores the process may use, and
// a hint that a file will be read soon, so that the system can fetch it from the disk while the
// run is still busy with the files before it. Both are best effort and never fail.
#ifndef PLATFORM_MACHINE_H_
#define PLATFORM_MACHINE_H_

#include <cstdint>
#include <limits>
#include <string>

namespace platform {

/// The number of cores this process may run on (its affinity mask where the system has one,
/// else the machine's count); at least 1.
int usable_cores();

/// Asks the system to start reading the file at `path` into memory, when it holds at most
/// `most_bytes`. Does nothing where the system has no such hint, or when the file cannot be
/// opened or is not a regular file of that size.
void read_ahead(const std::string& path,
                std::uint64_t most_bytes = std::numeric_limits<std::uint64_t>::max());

}  // namespace platform

#endif  // PLATFORM_MACHINE_H_
