/*
 * Lets one run at a time hold an exclusive lock on a file, through LockFileEx on Windows and flock
 * elsewhere. lock() opens or creates the file, then tries without blocking until it succeeds,
 * fails or reaches the deadline. The open file stays with the object, so a RunLock must live as
 * long as the work it guards; its destructor closes the file, which ends the lock. `why` is
 * written only with kError.
 */
#include "platform/run_lock.h"

#include <cerrno>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// How often a waiting run tries again: often enough that it starts soon after the run before it
// ends, seldom enough to cost nothing.
constexpr std::chrono::milliseconds kRetry{20};

}  // namespace

#ifdef _WIN32

RunLock::~RunLock() {
  if (handle_ != nullptr) ::CloseHandle(static_cast<HANDLE>(handle_));
}

RunLock::Result RunLock::lock(const std::string& path, std::chrono::milliseconds wait,
                              std::string* why) {
  // Sharing is allowed so that a second run can open the file too and wait at LockFileEx, instead
  // of failing here.
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *why = ::GetLastError() == ERROR_ACCESS_DENIED ? std::strerror(EACCES) : std::strerror(EIO);
    return Result::kError;
  }
  handle_ = file;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    OVERLAPPED whole{};
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                     MAXDWORD, &whole)) {
      return Result::kLocked;
    }
    if (::GetLastError() != ERROR_LOCK_VIOLATION) {
      *why = std::strerror(EIO);
      return Result::kError;
    }
    if (std::chrono::steady_clock::now() >= deadline) return Result::kBusy;
    std::this_thread::sleep_for(kRetry);
  }
}

#else

RunLock::~RunLock() {
  if (fd_ >= 0) ::close(fd_);
}

RunLock::Result RunLock::lock(const std::string& path, std::chrono::milliseconds wait,
                              std::string* why) {
  do {
    // Opened for writing, which a network file system needs for an exclusive lock.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    *why = std::strerror(errno);
    return Result::kError;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return Result::kLocked;
    // EWOULDBLOCK means the lock is held elsewhere, EINTR that a signal interrupted the call; both
    // lead to another try.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      *why = std::strerror(errno);
      return Result::kError;
    }
    // Tested after the attempt, so a wait of zero still tries once; a wait of 50 ms tries at about
    // 0, 20, 40 and 60 ms.
    if (std::chrono::steady_clock::now() >= deadline) return Result::kBusy;
    std::this_thread::sleep_for(kRetry);
  }
}

#endif

}  // namespace platform
