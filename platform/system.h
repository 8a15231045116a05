// What differs between POSIX and Windows, in one place. Everything else in the system, this
// layer's other files included, works through these functions and constants and never asks which
// system it runs on.
//
// On Windows files are opened in binary mode (what becomes of line ends is the readers' and
// writers' business, not the C runtime's), a rename takes the place of an existing target, and a
// file that another program holds open (a virus scanner, a web server) is tried again for up to
// two seconds before the failure is reported.
#ifndef PLATFORM_SYSTEM_H_
#define PLATFORM_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
inline constexpr bool kIsWindows = true;
#else
inline constexpr bool kIsWindows = false;
#endif

/// Whether the system has a POSIX shell to run shell scripts.
inline constexpr bool kHasPosixShell = !kIsWindows;
/// Whether a line of a text file ends with carriage return and line feed (else a line feed).
inline constexpr bool kCrLfLineEnds = kIsWindows;
/// The characters that separate the parts of a path: "/" on POSIX, "\" and "/" on Windows.
inline constexpr std::string_view kPathSeparators = kIsWindows ? "\\/" : "/";

/// The calendar time of `t` in the local time zone.
std::tm local_time(std::time_t t);
/// How far the local time `local` (as local_time gives it) is ahead of UTC, in seconds.
long utc_offset_seconds(const std::tm& local);

/// The running process's id, and whether a process of that id runs now (false for an id that no
/// process has; true when one exists that this process may not inspect).
std::int64_t current_process_id();
bool process_running(std::int64_t pid);

/// Lets a write to a pipe whose reader has gone fail with an error instead of ending the process
/// (SIGPIPE on POSIX; Windows has no such signal).
void ignore_closed_pipes();

/// Opens `path` for reading, in binary mode, without blocking on a named pipe, and not inherited
/// by programs started later. Returns the descriptor, or -1 with *error set to an errno value.
int open_for_reading(const std::string& path, int* error);
/// Creates `path`, which must not exist, for writing in binary mode with permission `mode` (less
/// the umask; Windows knows only read-only or not). Returns the descriptor, or -1 with *error set
/// to an errno value (EEXIST when the name is taken).
int create_new_file(const std::string& path, unsigned mode, int* error);
/// Renames `from` to `to`, taking the place of a file already named `to`. Returns 0, or an errno
/// value.
int replace_file(const std::string& from, const std::string& to);
/// Puts the file `from` in the place of `to`, as replace_file() does, except that where the system
/// can exchange two names in one step (Linux, on most file systems) and `to` is a regular file,
/// the two files swap names: nothing is freed on the way (which on some file systems waits for
/// the disk), and the old file is then named `from`, which *old_at_from tells. Returns 0, or an
/// errno value.
int put_in_place(const std::string& from, const std::string& to, bool* old_at_from);
/// As put_in_place(), for a `to` that the caller has just found to be a regular file, so that it
/// is not looked at again.
int put_in_place_of_file(const std::string& from, const std::string& to, bool* old_at_from);
/// What stands at `path`: nothing (or nothing that can be looked at), a regular file, a folder (or
/// a symbolic link to one), or anything else (a link to a file, say), the last link not followed.
enum class FileKind { kNone, kFile, kFolder, kOther };
FileKind file_kind(const std::string& path);
/// Whether a file made in the folder `from_dir` and renamed into the folder `dir` is what a file
/// made in `dir` itself would be, so that the files of `dir` may be made in `from_dir` (an empty
/// name is the working directory): the two are one mount of one file system (so that a rename
/// between them works), neither gives a new file a group of its own (set-group-id) or a default
/// access list, and both carry the same security label. False where any of it cannot be told, and
/// always on Windows.
bool made_alike_in(const std::string& dir, const std::string& from_dir);
/// Renames `from` to `to`, which must not exist: a file named `to` is never replaced. Returns 0, or
/// an errno value (EEXIST when the name is taken, EXDEV when the two are on different file
/// systems).
int rename_to_new_name(const std::string& from, const std::string& to);
/// Asks the system to start writing the data of the open file `fd` out, without waiting for it
/// (nothing where the system has no such call). A file then put in place by exchange is as safe
/// from a power cut as one renamed over its old version, which some file systems write out then.
void start_writeback(int fd);
/// Who a file belongs to and its permission bits: what a file made by this process shows to
/// others, so that a file written over in its stead must show the same.
struct FileLikeness {
  std::uint64_t owner = 0;
  std::uint64_t group = 0;
  unsigned mode = 0;
};
/// The likeness of the file open as `fd`. False when it cannot be looked at, and on Windows, where
/// no file is written over in another's stead.
bool file_likeness(int fd, FileLikeness* like);
/// Opens the regular file at `path` (never through a symbolic link) for writing over from its
/// start, when it has no other name and looks exactly like `like`; -1 otherwise, and on Windows.
int open_to_write_over(const std::string& path, const FileLikeness& like);
/// For a file opened by open_to_write_over and written: cuts it where the writing ended and
/// writes its data out, returning once that is done, so that the file may take a live file's
/// place as safely as a new file the system writes out before the exchange is recorded. Returns 0,
/// or an errno value.
int finish_written_over(int fd);
/// The size of the regular file open as `fd`. False when it is not a regular file or cannot be
/// looked at; *error then holds an errno value (EISDIR for a directory, EINVAL for another kind).
bool regular_file_size(int fd, std::uint64_t* size, int* error);
/// Reads up to `size` bytes at `offset` of the file open as `fd`, without moving on from where
/// read() would go on (on Windows it does move: use only read_at on such a descriptor). Returns
/// the bytes read (0 at the end of the file), or -1 with *error set to an errno value.
long long read_at(int fd, std::uint64_t offset, char* data, std::size_t size, int* error);
/// Gives the file open as `fd` exactly the permission bits `mode`, whatever the umask. Returns 0,
/// or an errno value. On Windows, which knows only read-only or not, it does nothing.
int set_file_mode(int fd, unsigned mode);
/// The permission bits of the file at `path` (following symbolic links). False when there is no
/// such file or it cannot be looked at.
bool file_mode(const std::string& path, unsigned* mode);
/// Creates directory `path`. Returns 0, or an errno value (EEXIST when the name is taken).
int make_directory(const std::string& path);
/// Whether this process could create a new file in the folder `dir` now, found without creating
/// one: 0, or the errno value that creating it would give (ENOENT, ENOTDIR, EACCES, EROFS). On
/// POSIX the system answers for this process's own rights (root may write where the mode bits
/// forbid others); on Windows only whether `dir` is a folder, as a folder's read-only flag stops no
/// file and its rights are not bits a program can read cheaply.
int foresee_new_file_in(const std::string& dir);
/// Whether this process could open `path` for writing now, creating it when it does not exist,
/// found without opening it: 0, or the errno value that opening it would give (EISDIR for a
/// folder, EACCES for a file it may not write, or what foresee_new_file_in gives for its folder).
int foresee_open_for_writing(const std::string& path);

}  // namespace platform

#endif  // PLATFORM_SYSTEM_H_
