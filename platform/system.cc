#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32

namespace {

// Another program holding a file open (a virus scanner looking at a page just fetched, a web
// server sending a page out) keeps it from being opened or replaced for a moment; the attempt is
// repeated at this interval until the file is free or the time is up.
constexpr DWORD kHeldFileWaitMs = 2000;
constexpr DWORD kHeldFileRetryMs = 50;

bool held_by_another_program(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

// The errno value for a failure to replace `path`; a directory in its place reads as on POSIX.
int errno_for(DWORD code, const std::string& path) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED: {
      DWORD attributes = ::GetFileAttributesA(path.c_str());
      bool dir = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
      return dir ? EISDIR : EACCES;
    }
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

// A rename over a file that is open elsewhere is refused as "access denied", which is also the
// answer for a target that can never be replaced (a directory, a read-only file): only a plain
// writable file is worth waiting for.
bool replace_may_succeed_later(DWORD code, const std::string& target) {
  if (held_by_another_program(code)) return true;
  if (code != ERROR_ACCESS_DENIED) return false;
  DWORD attributes = ::GetFileAttributesA(target.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

}  // namespace

std::tm local_time(std::time_t t) {
  std::tm local{};
  ::localtime_s(&local, &t);
  return local;
}

long utc_offset_seconds(const std::tm& local) {
  // Windows keeps no offset in the calendar time: it is the difference between the fields read
  // as UTC and read as local time.
  std::tm as_utc = local;
  std::tm as_local = local;
  return static_cast<long>(::_mkgmtime(&as_utc) - std::mktime(&as_local));
}

std::int64_t current_process_id() { return ::GetCurrentProcessId(); }

bool process_running(std::int64_t pid) {
  if (pid <= 0 || pid > 0xFFFFFFFF) return false;
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
  // A process that has ended can still be opened while anything holds a handle to it.
  DWORD exit_code = 0;
  bool running = ::GetExitCodeProcess(process, &exit_code) && exit_code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

int open_for_reading(const std::string& path, int* error) {
  for (DWORD waited = 0;; waited += kHeldFileRetryMs) {
    int fd = ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd >= 0) return fd;
    *error = errno;
    if (!held_by_another_program(static_cast<DWORD>(_doserrno)) || waited >= kHeldFileWaitMs) {
      return -1;
    }
    ::Sleep(kHeldFileRetryMs);
  }
}

int create_new_file(const std::string& path, unsigned mode, int* error) {
  int permission = (mode & 0222) != 0 ? _S_IREAD | _S_IWRITE : _S_IREAD;
  int fd =
      ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, permission);
  if (fd < 0) *error = errno;
  return fd;
}

int replace_file(const std::string& from, const std::string& to) {
  for (DWORD waited = 0;; waited += kHeldFileRetryMs) {
    if (::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
    DWORD code = ::GetLastError();
    if (!replace_may_succeed_later(code, to) || waited >= kHeldFileWaitMs)
      return errno_for(code, to);
    ::Sleep(kHeldFileRetryMs);
  }
}

int put_in_place(const std::string& from, const std::string& to, bool* old_at_from) {
  *old_at_from = false;
  return replace_file(from, to);
}

int put_in_place_of_file(const std::string& from, const std::string& to, bool* old_at_from) {
  return put_in_place(from, to, old_at_from);
}

int rename_to_new_name(const std::string& from, const std::string& to) {
  if (::MoveFileExA(from.c_str(), to.c_str(), 0)) return 0;
  return errno_for(::GetLastError(), to);
}

bool made_alike_in(const std::string&, const std::string&) { return false; }

FileKind file_kind(const std::string& path) {
  struct _stat64 st {};
  if (::_stat64(path.c_str(), &st) != 0) return FileKind::kNone;
  if ((st.st_mode & _S_IFMT) == _S_IFDIR) return FileKind::kFolder;
  return (st.st_mode & _S_IFMT) == _S_IFREG ? FileKind::kFile : FileKind::kOther;
}

bool regular_file_size(int fd, std::uint64_t* size, int* error) {
  struct _stati64 st {};
  if (::_fstati64(fd, &st) != 0) {
    *error = errno;
    return false;
  }
  if ((st.st_mode & _S_IFMT) != _S_IFREG) {
    *error = (st.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : EINVAL;
    return false;
  }
  *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

long long read_at(int fd, std::uint64_t offset, char* data, std::size_t size, int* error) {
  if (::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) {
    *error = errno;
    return -1;
  }
  const int n = ::_read(fd, data, static_cast<unsigned>(size > (1u << 30) ? 1u << 30 : size));
  if (n < 0) *error = errno;
  return n;
}

int set_file_mode(int, unsigned) { return 0; }

bool file_mode(const std::string& path, unsigned* mode) {
  struct _stati64 st {};
  if (::_stati64(path.c_str(), &st) != 0) return false;
  *mode = static_cast<unsigned>(st.st_mode) & 0777u;
  return true;
}

void start_writeback(int) {}

bool file_likeness(int, FileLikeness*) { return false; }

int open_to_write_over(const std::string&, const FileLikeness&) { return -1; }

int finish_written_over(int) { return ENOSYS; }

int make_directory(const std::string& path) { return ::_mkdir(path.c_str()) == 0 ? 0 : errno; }

int foresee_new_file_in(const std::string& dir) {
  struct _stat64 st {};
  if (::_stat64(dir.empty() ? "." : dir.c_str(), &st) != 0) return errno;
  return (st.st_mode & _S_IFDIR) != 0 ? 0 : ENOTDIR;
}

void ignore_closed_pipes() {}

int foresee_open_for_writing(const std::string& path) {
  struct _stat64 st {};
  if (::_stat64(path.c_str(), &st) == 0) {
    if ((st.st_mode & _S_IFDIR) != 0) return EISDIR;
    return (st.st_mode & _S_IWRITE) != 0 ? 0 : EACCES;
  }
  const std::size_t slash = path.find_last_of(kPathSeparators);
  return foresee_new_file_in(slash == std::string::npos ? std::string() : path.substr(0, slash));
}

#else

std::tm local_time(std::time_t t) {
  std::tm local{};
  ::localtime_r(&t, &local);
  return local;
}

long utc_offset_seconds(const std::tm& local) { return local.tm_gmtoff; }

std::int64_t current_process_id() { return ::getpid(); }

bool process_running(std::int64_t pid) {
  if (pid <= 0 || pid != static_cast<pid_t>(pid)) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

int open_for_reading(const std::string& path, int* error) {
  int fd;
  do {
    // Without blocking: a named pipe standing where a file should be must not stall the run.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int create_new_file(const std::string& path, unsigned mode, int* error) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) *error = errno;
  return fd;
}

int replace_file(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int put_in_place(const std::string& from, const std::string& to, bool* old_at_from) {
  *old_at_from = false;
  // Only a regular file is exchanged: a folder or a link in the target's place must meet the
  // plain rename's answer, not be moved aside.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    return put_in_place_of_file(from, to, old_at_from);
  }
  return replace_file(from, to);
}

int put_in_place_of_file(const std::string& from, const std::string& to, bool* old_at_from) {
  *old_at_from = false;
#ifdef RENAME_EXCHANGE
  // A file system that cannot exchange says so (EINVAL), and so does a kernel without the call
  // (ENOSYS); a target gone meanwhile gives ENOENT. The rename then does the work.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
    *old_at_from = true;
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT) return errno;
#endif
  return replace_file(from, to);
}

int rename_to_new_name(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
#endif
  // Without the call: a link made under the new name fails on a name that is taken, and the old
  // name then goes.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

namespace {

// The extended attribute `name` of the folder `dir`: its bytes, or "" when it has none. False
// when it cannot be read.
bool folder_attribute(const std::string& dir, const char* name, std::string* value) {
  char bytes[512];
  const ssize_t n = ::getxattr(dir.c_str(), name, bytes, sizeof bytes);
  if (n >= 0) {
    value->assign(bytes, static_cast<std::size_t>(n));
    return true;
  }
  value->clear();
  return errno == ENODATA || errno == ENOTSUP;
}

}  // namespace

FileKind file_kind(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return FileKind::kNone;
  if (S_ISREG(st.st_mode)) return FileKind::kFile;
  if (S_ISDIR(st.st_mode)) return FileKind::kFolder;
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return FileKind::kFolder;
  }
  return FileKind::kOther;
}

bool made_alike_in(const std::string& dir, const std::string& from_dir) {
#ifdef STATX_MNT_ID
  const std::string folders[2] = {dir.empty() ? "." : dir, from_dir.empty() ? "." : from_dir};
  struct statx st[2]{};
  std::string acl, label[2];
  for (int i = 0; i < 2; ++i) {
    if (::statx(AT_FDCWD, folders[i].c_str(), 0, STATX_MODE | STATX_MNT_ID, &st[i]) != 0 ||
        (st[i].stx_mask & STATX_MNT_ID) == 0 || !S_ISDIR(st[i].stx_mode) ||
        (st[i].stx_mode & S_ISGID) != 0) {
      return false;
    }
    if (!folder_attribute(folders[i], "system.posix_acl_default", &acl) || !acl.empty() ||
        !folder_attribute(folders[i], "security.selinux", &label[i])) {
      return false;
    }
  }
  return st[0].stx_mnt_id == st[1].stx_mnt_id && st[0].stx_dev_major == st[1].stx_dev_major &&
         st[0].stx_dev_minor == st[1].stx_dev_minor && label[0] == label[1];
#else
  (void)dir;
  (void)from_dir;
  return false;
#endif
}

bool regular_file_size(int fd, std::uint64_t* size, int* error) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    *error = errno;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

long long read_at(int fd, std::uint64_t offset, char* data, std::size_t size, int* error) {
  ssize_t n;
  do {
    n = ::pread(fd, data, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0) *error = errno;
  return n;
}

int set_file_mode(int fd, unsigned mode) {
  return ::fchmod(fd, static_cast<mode_t>(mode)) == 0 ? 0 : errno;
}

bool file_mode(const std::string& path, unsigned* mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  *mode = static_cast<unsigned>(st.st_mode) & 07777u;
  return true;
}

int foresee_new_file_in(const std::string& dir) {
  const char* path = dir.empty() ? "." : dir.c_str();
  struct stat st {};
  if (::stat(path, &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return ::access(path, W_OK | X_OK) == 0 ? 0 : errno;
}

void start_writeback(int fd) {
#ifdef SYNC_FILE_RANGE_WRITE
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

bool file_likeness(int fd, FileLikeness* like) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  *like = {static_cast<std::uint64_t>(st.st_uid), static_cast<std::uint64_t>(st.st_gid),
           static_cast<unsigned>(st.st_mode & 07777)};
  return true;
}

int open_to_write_over(const std::string& path, const FileLikeness& like) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  // Another name would see the new text; other owners or bits would pass to the file published.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
      static_cast<std::uint64_t>(st.st_uid) != like.owner ||
      static_cast<std::uint64_t>(st.st_gid) != like.group ||
      static_cast<unsigned>(st.st_mode & 07777) != like.mode) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int finish_written_over(int fd) {
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  if (end < 0 || ::ftruncate(fd, end) != 0) return errno;
#ifdef SYNC_FILE_RANGE_WRITE
  // Blocks written over are not ordered before the journal's record of the exchange, as new
  // ones are, so the data must be out first.
  if (::sync_file_range(
          fd, 0, 0,
          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) != 0) {
    return errno;
  }
  return 0;
#else
  return ::fdatasync(fd) == 0 ? 0 : errno;
#endif
}

int foresee_open_for_writing(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
  }
  const std::size_t slash = path.find_last_of(kPathSeparators);
  return foresee_new_file_in(slash == std::string::npos ? std::string() : path.substr(0, slash));
}

int make_directory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

void ignore_closed_pipes() { ::signal(SIGPIPE, SIG_IGN); }

#endif

}  // namespace platform
