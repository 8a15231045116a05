#include "platform/machine.h"

#include <thread>

#include "platform/system.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#if defined(__linux__)
#include <sched.h>
#endif

namespace platform {

int usable_cores() {
#if defined(__linux__)
  // A run pinned to some cores (taskset, a container's cpuset) should not start a thread for
  // every core of the machine.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

void read_ahead(const std::string& path, std::uint64_t most_bytes) {
#if !defined(_WIN32) && defined(POSIX_FADV_WILLNEED)
  // Opened as the reader opens pages, so that a named pipe cannot stall the run.
  int error = 0;
  const int fd = open_for_reading(path, &error);
  if (fd < 0) return;
  std::uint64_t size = 0;
  const bool small = most_bytes == std::numeric_limits<std::uint64_t>::max() ||
                     (regular_file_size(fd, &size, &error) && size <= most_bytes);
  if (small) ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
  ::close(fd);
#else
  (void)path;
  (void)most_bytes;
#endif
}

}  // namespace platform
