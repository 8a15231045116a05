// One run at a time in a working directory. A run holds an exclusive lock on the lock file for as
// long as it works; a second run waits for it, and gives up after a while without having written
// anything.
//
// The lock's object is a file of its own (platform::kLockFile), not the folder and not one of the
// files a run writes: every file a run writes is replaced by a rename, and a lock held on the
// replaced file would stop no later run, which opens the new one; Windows can lock only a file, not
// a folder; and on a network file system a lock on a folder is refused where one on a file opened
// for writing is not. The lock file holds nothing and is never removed: a run that removed it could
// let the next run lock a new file while a third still held the old one.
//
// The lock is the system's (flock on POSIX, LockFileEx on Windows), so it goes with the process:
// a run killed at any moment leaves no stale lock behind. A RunLock is not copyable.
#ifndef PLATFORM_RUN_LOCK_H_
#define PLATFORM_RUN_LOCK_H_

#include <chrono>
#include <string>

namespace platform {

class RunLock {
 public:
  enum class Result { kLocked, kBusy, kError };

  RunLock() = default;
  /// Lets go of the lock.
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  /// Opens the file at `path` (creating it empty when it does not exist) and takes the lock on it,
  /// waiting up to `wait` while another process holds it. kLocked once this object holds it;
  /// kBusy when another process still held it after `wait`; kError when the file cannot be opened
  /// or locked, with the system's reason in *why. REQUIRES: not locked yet.
  Result lock(const std::string& path, std::chrono::milliseconds wait, std::string* why);

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace platform

#endif  // PLATFORM_RUN_LOCK_H_
