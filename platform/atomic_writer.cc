#include "platform/atomic_writer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/file_names.h"
#include "platform/requires.h"
#include "platform/system.h"

namespace platform {
namespace {

// The check that ends a temporary's name: four hex digits of a hash of its process id and number,
// so that only a name this writer made reads as one (an operator's ".notes.tmp-2024-12" or
// ".tmp-1-2" does not).
std::uint32_t name_check(std::int64_t pid, std::uint32_t n) {
  std::uint64_t v = static_cast<std::uint64_t>(pid) * 0x9E3779B97F4A7C15u ^ n;
  v = (v ^ (v >> 29)) * 0xBF58476D1CE4E5B9u;
  return static_cast<std::uint32_t>(v >> 48);
}

// N starts from a hash of the target's name, so that the files one run holds open in one
// directory rarely meet; O_EXCL and the next N settle it when they do.
// The temporary is made beside its target, or in `made_in` when given.
std::string temp_name_for(const std::string& path, unsigned attempt, const std::string* made_in) {
  std::size_t slash = path.find_last_of(kPathSeparators);
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string_view base = std::string_view(path).substr(dir.size());
  std::uint32_t n = 2166136261u;  // FNV-1a
  for (char c : base) n = (n ^ static_cast<unsigned char>(c)) * 16777619u;
  const std::string name = temporary_name(current_process_id(), n + attempt);
  return made_in ? join_path(*made_in, name) : dir + name;
}

// True when `name` is exactly a name that temporary_name() gives; *pid is then its process id.
bool is_temporary_name(std::string_view name, std::int64_t* pid) {
  constexpr std::string_view kMark = ".tmp-";
  if (name.size() > 40 || name.substr(0, kMark.size()) != kMark) return false;
  std::string_view rest = name.substr(kMark.size());
  std::uint64_t numbers[2] = {0, 0};
  for (std::uint64_t& value : numbers) {
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || end == rest.data() || *end != '-') return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()) + 1);
  }
  if (numbers[0] == 0 || numbers[0] > (std::uint64_t{1} << 40) || numbers[1] > 0xFFFFFFFFu) {
    return false;
  }
  *pid = static_cast<std::int64_t>(numbers[0]);
  // Rebuilt and compared whole: leading zeros, a sign or another check do not pass.
  return name == temporary_name(*pid, static_cast<std::uint32_t>(numbers[1]));
}

// The file that the symbolic link `path` leads to, through a chain of links, or `path` itself
// when it is none; a relative link is taken from the folder the link is in. A link that cannot be
// read, or a chain longer than the system itself follows, ends the search where it is.
std::string link_target(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path at = path;
  std::error_code ec;
  for (int links = 0; links < 40 && fs::is_symlink(at, ec); ++links) {
    fs::path next = fs::read_symlink(at, ec);
    if (ec) break;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at.string();
}

// The folder a file of `path` is made in: the part before the last separator, "" for the working
// directory.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of(kPathSeparators);
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string temporary_name(std::int64_t pid, std::uint32_t n) {
  char name[48];
  std::snprintf(name, sizeof name, ".tmp-%lld-%lu-%04x", static_cast<long long>(pid),
                static_cast<unsigned long>(n), static_cast<unsigned>(name_check(pid, n)));
  return name;
}

AtomicWriter::~AtomicWriter() { discard(); }

void AtomicWriter::start(const std::string& path, LineEnd line_end) {
  path_ = path;
  crlf_ = line_end == LineEnd::kCrLf || (line_end == LineEnd::kPlatform && kCrLfLineEnds);
  error_ = 0;
  used_ = 0;
  finished_ = false;
  unchanged_ = false;
  if (!buffer_) buffer_.reset(new char[kBufferSize]);
}

// Makes the temporary for path_; 0 or an errno value.
int AtomicWriter::create_temporary() {
  // The next N makes the name unique within the run; O_EXCL refuses a name that a killed run left
  // or another writer of this run holds.
  static constexpr unsigned kAttempts = 100;
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    std::string temp = temp_name_for(path_, attempt, made_apart_ ? &made_in_ : nullptr);
    int error = 0;
    int fd = create_new_file(temp, mode_, &error);
    if (fd >= 0) {
      fd_ = fd;
      temp_path_ = std::move(temp);
      deferred_ = false;
      return 0;
    }
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

bool AtomicWriter::open(const std::string& path, LineEnd line_end, unsigned mode,
                        std::string* err) {
  return open_made_in(path, nullptr, line_end, mode, err);
}

bool AtomicWriter::open_made_in(const std::string& path, const std::string* made_in,
                                LineEnd line_end, unsigned mode, std::string* err) {
  discard();
  made_apart_ = made_in != nullptr;
  if (made_in) made_in_ = *made_in;
  mode_ = mode;
  path_ = path;
  if (int error = create_temporary(); error != 0) {
    if (err) *err = std::strerror(error);
    return false;
  }
  start(path, line_end);
  return true;
}

void AtomicWriter::open_unless_same(const std::string& path, LineEnd line_end, unsigned mode) {
  open_unless_same_made_in(path, nullptr, line_end, mode);
}

void AtomicWriter::open_unless_same_made_in(const std::string& path, const std::string* made_in,
                                            LineEnd line_end, unsigned mode) {
  discard();
  made_apart_ = made_in != nullptr;
  if (made_in) made_in_ = *made_in;
  mode_ = mode;
  start(path, line_end);
  deferred_ = true;
}

// Whether the target is a regular file of exactly the buffered bytes. The size tells most
// changed files at once; otherwise the file is read in large blocks, up to one byte past the
// size, so that a file that grew meanwhile is not taken for the same.
bool AtomicWriter::target_holds_buffer() const {
  int error = 0;
  int fd = open_for_reading(path_, &error);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::uint64_t>(st.st_size) == used_;
  char block[16 * 1024];
  std::size_t compared = 0;
  while (same) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0 && compared == used_;
      break;
    }
    const std::size_t got = static_cast<std::size_t>(n);
    same = compared + got <= used_ && std::memcmp(block, buffer_.get() + compared, got) == 0;
    compared += got;
  }
  ::close(fd);
  return same;
}

bool AtomicWriter::open_in_place(const std::string& path, LineEnd line_end, unsigned mode,
                                 std::string* err) {
  const std::string target = link_target(path);
  unsigned kept = 0;
  const bool exists = file_mode(target, &kept);
  if (!open(target, line_end, exists ? kept : mode, err)) return false;
  // The umask may have taken bits that the file had. A file system that keeps no bits refuses;
  // the file is then as open() makes it, which is no reason not to write it.
  if (exists) set_file_mode(fd_, kept);
  return true;
}

bool AtomicWriter::prepare(const std::string& path, std::string_view text, LineEnd line_end,
                           unsigned mode, std::string* err, SpareFiles* spares) {
  discard();
  made_apart_ = false;
  mode_ = mode;
  path_ = path;
  std::string spare;
  FileLikeness like;
  if (spares && spares->take(folder_of(path), &spare, &like)) {
    fd_ = open_to_write_over(spare, like);
    if (fd_ >= 0) {
      temp_path_ = std::move(spare);
      written_over_ = true;
    } else {
      spares->drop(std::move(spare));
    }
  }
  if (fd_ < 0) {
    if (int error = create_temporary(); error != 0) {
      if (err) *err = std::strerror(error);
      return false;
    }
    if (spares) spares->learn(fd_);
  }
  spares_ = spares;
  start(path, line_end);
  write(text);
  const bool made = finish(err);
  if (!made) discard();
  buffer_.reset();
  return made;
}

void AtomicWriter::open_discarding() {
  discard();
  discarding_ = true;
  finished_ = false;
  error_ = 0;
  used_ = 0;
  if (!buffer_) buffer_.reset(new char[kBufferSize]);
}

void AtomicWriter::write_slowly(std::string_view text) {
  if (!crlf_) {
    write_raw(text);
    return;
  }
  // Whole lines are copied at once; only each line feed gets its carriage return.
  while (!text.empty()) {
    const std::size_t line_feed = text.find('\n');
    if (line_feed == std::string_view::npos) {
      write_raw(text);
      return;
    }
    write_raw(text.substr(0, line_feed));
    write_raw("\r\n");
    text.remove_prefix(line_feed + 1);
  }
}

void AtomicWriter::write_raw(std::string_view text) {
  while (!text.empty()) {
    if (used_ == kBufferSize) flush();
    std::size_t n = std::min(text.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, text.data(), n);
    used_ += n;
    text.remove_prefix(n);
  }
}

void AtomicWriter::write_int(std::int64_t value) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  write(std::string_view(digits, result.ptr - digits));
}

void AtomicWriter::flush() {
  if (discarding_) {
    used_ = 0;
    return;
  }
  if (deferred_ && error_ == 0) error_ = create_temporary();
  const char* data = buffer_.get();
  std::size_t left = used_;
  used_ = 0;
  while (left > 0 && error_ == 0) {
    ssize_t n = ::write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

bool AtomicWriter::finish(std::string* err) {
  if (finished_) return error_ == 0;
  if (discarding_) {
    used_ = 0;
    finished_ = true;
    return true;
  }
  if (deferred_ && error_ == 0 && target_holds_buffer()) {
    deferred_ = false;
    unchanged_ = true;
    used_ = 0;
    finished_ = true;
    return true;
  }
  if (fd_ < 0 && !deferred_) {
    if (err) *err = "not open";
    return false;
  }
  flush();
  deferred_ = false;
  if (fd_ < 0) {  // the temporary could not be made
    finished_ = true;
    if (err) *err = std::strerror(error_);
    return false;
  }
  if (error_ == 0) {
    if (written_over_) {
      error_ = finish_written_over(fd_);
    } else {
      start_writeback(fd_);
    }
  }
  if (::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  finished_ = true;
  if (error_ != 0) {
    if (err) *err = std::strerror(error_);
    return false;
  }
  return true;
}

bool AtomicWriter::commit(std::string* err, OldVersionRemover* remover) {
  if (discarding_) {
    discard();
    return true;
  }
  if (!finished_ && fd_ < 0 && !deferred_) {
    if (err) *err = "not open";
    return false;
  }
  if (finish() && unchanged_) {
    discard();
    return true;
  }
  bool old_left = false;
  if (error_ == 0) {
    error_ = remover ? put_in_place(temp_path_, path_, &old_left) : replace_file(temp_path_, path_);
  }
  finished_ = false;
  if (error_ != 0) {
    if (err) *err = std::strerror(error_);
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    temp_path_.clear();
    return false;
  }
  if (old_left && spares_) {
    spares_->give(std::move(temp_path_));
  } else if (old_left) {
    remover->remove(std::move(temp_path_));
  }
  temp_path_.clear();
  spares_ = nullptr;
  written_over_ = false;
  return true;
}

void AtomicWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  spares_ = nullptr;
  written_over_ = false;
  discarding_ = false;
  deferred_ = false;
  unchanged_ = false;
  finished_ = false;
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  temp_path_.clear();
  used_ = 0;
}

SpareFiles::~SpareFiles() { remover_.remove(std::move(kept_)); }

void SpareFiles::give(std::string path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (known_ && kept_.size() < kMostKept) {
      kept_.push_back(std::move(path));
      return;
    }
  }
  remover_.remove(std::move(path));
}

bool SpareFiles::take(const std::string& folder, std::string* path, FileLikeness* like) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = kept_.size(); i-- > 0;) {
    if (folder_of(kept_[i]) != folder) continue;
    *path = std::move(kept_[i]);
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
    *like = like_;
    return true;
  }
  return false;
}

void SpareFiles::learn(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!known_) known_ = file_likeness(fd, &like_);
}

void SpareFiles::drop(std::string path) { remover_.remove(std::move(path)); }

struct OldVersionRemover::Queue {
  // Freeing is mostly waiting for the disk, so this many at once gain even on one core.
  static constexpr std::size_t kThreads = 8;
  // An old version takes its room on the disk until it is removed: with at most this many
  // waiting, a run on a nearly full disk needs little more room than with plain renames.
  static constexpr std::size_t kMostWaiting = 64;
  std::mutex mutex;
  std::condition_variable wake;       // work came, or the remover is done
  std::condition_variable room;       // one fewer is waiting
  std::condition_variable left_gone;  // one fewer of an earlier run's is waiting
  std::deque<std::string> waiting;    // this run's old versions
  std::deque<std::string> left;       // what an earlier run left, removed first
  std::size_t unfinished = 0;         // this run's, waiting or being removed
  std::size_t left_unfinished = 0;    // an earlier run's, waiting or being removed
  bool done = false;
  bool ending = false;  // end_when_idle(): each thread ends once nothing is waiting
  bool keeps = false;   // whether what waits at the end is kept in keep_dir
  std::string keep_dir;
  std::vector<std::thread> threads;

  bool idle() const { return waiting.empty() && left.empty(); }
  // Threads start as work comes, one more while all are busy: a run that replaces nothing
  // starts none.
  void start_thread_if_busy() {
    if (threads.size() < kThreads && unfinished + left_unfinished >= threads.size()) {
      start_thread();
    }
  }

  void remove_waiting() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return done || ending || !idle(); });
      if (done && (keeps || idle())) return;  // what is left waits for the next run
      if (ending && idle()) return;
      // An earlier run's first: they were handed over as the run started, and the run waits for
      // them before it writes its site, while this run's may wait for the next.
      const bool ours = left.empty();
      std::deque<std::string>& from = ours ? waiting : left;
      std::string path = std::move(from.front());
      from.pop_front();
      lock.unlock();
      ::unlink(path.c_str());
      lock.lock();
      if (ours) {
        --unfinished;
        room.notify_all();
      } else {
        --left_unfinished;
        left_gone.notify_all();
      }
    }
  }

  // Queues `paths`: this run's (waiting for room) or an earlier run's. Where no thread
  // can be started at all, the caller removes each itself.
  void hand_over(std::vector<std::string> paths, bool from_earlier_run) {
    std::unique_lock<std::mutex> lock(mutex);
    for (std::string& path : paths) {
      if (!ending) start_thread_if_busy();
      if (threads.empty() || ending) {
        lock.unlock();
        ::unlink(path.c_str());
        lock.lock();
        continue;
      }
      if (from_earlier_run) {
        left.push_back(std::move(path));
        ++left_unfinished;
      } else {
        room.wait(lock, [this] { return unfinished < kMostWaiting; });
        waiting.push_back(std::move(path));
        ++unfinished;
      }
      wake.notify_one();
    }
  }

  // Moves `path` into keep_dir under its own name; removes it where that fails (another file
  // system, say). One already there stays.
  void keep(const std::string& path) const {
    const std::size_t slash = path.find_last_of(kPathSeparators);
    const std::string kept =
        join_path(keep_dir, slash == std::string::npos ? path : path.substr(slash + 1));
    if (kept == path) return;
    if (rename_to_new_name(path, kept) != 0) ::unlink(path.c_str());
  }

  // False when the system gives no more threads; those there are do the work.
  bool start_thread() {
    try {
      threads.emplace_back([this] { remove_waiting(); });
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }
};

OldVersionRemover::OldVersionRemover() : queue_(std::make_unique<Queue>()) {}

OldVersionRemover::OldVersionRemover(std::string keep_dir) : queue_(std::make_unique<Queue>()) {
  queue_->keeps = true;
  queue_->keep_dir = std::move(keep_dir);
}

void OldVersionRemover::close() {
  Queue& q = *queue_;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.done = true;
  }
  q.wake.notify_all();
}

OldVersionRemover::~OldVersionRemover() {
  close();
  Queue& q = *queue_;
  // A thread ends once the file it is removing is gone; the rest is kept for the next run.
  for (std::thread& t : q.threads) t.join();
  for (const std::string& path : q.waiting) q.keep(path);
  for (const std::string& path : q.left) q.keep(path);
}

void OldVersionRemover::remove(std::string path) {
  std::vector<std::string> one;
  one.push_back(std::move(path));
  remove(std::move(one));
}

void OldVersionRemover::remove(std::vector<std::string> paths) {
  queue_->hand_over(std::move(paths), /*from_earlier_run=*/false);
}

void OldVersionRemover::leave(std::vector<std::string> paths) {
  if (!queue_->keeps) {
    remove(std::move(paths));
    return;
  }
  for (const std::string& path : paths) queue_->keep(path);
}

void OldVersionRemover::remove_left(std::vector<std::string> paths) {
  queue_->hand_over(std::move(paths), /*from_earlier_run=*/true);
}

void OldVersionRemover::end_when_idle() {
  Queue& q = *queue_;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.ending = true;
  }
  q.wake.notify_all();
}

void OldVersionRemover::wait_for_left() {
  Queue& q = *queue_;
  std::unique_lock<std::mutex> lock(q.mutex);
  q.left_gone.wait(lock, [&q] { return q.left_unfinished == 0; });
}

namespace {

bool is_folder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int foresee_replace(const std::string& path) {
  if (int error = foresee_new_file_in(folder_of(path)); error != 0) return error;
  return is_folder(path) ? EISDIR : 0;
}

int AtomicBatch::foresee_new_file_in(const std::string& dir) {
  if (std::find(judged_.begin(), judged_.end(), dir) != judged_.end()) return 0;
  const int error = platform::foresee_new_file_in(dir);
  // A folder that cannot take files stops the run at its first file; it is named once.
  if (error != 0) judged_.push_back(dir);
  return error;
}

bool AtomicBatch::open(AtomicWriter& writer, const std::string& path, LineEnd line_end,
                       unsigned mode, std::string* err) {
  if (dry_run_) {
    if (int error = foresee_new_file_in(folder_of(path)); error != 0) {
      if (err) *err = std::strerror(error);
      return false;
    }
    writer.open_discarding();
    writer.path_ = path;
    return true;
  }
  return writer.open_made_in(path, made_in(path), line_end, mode, err);
}

bool AtomicBatch::open_unless_same(AtomicWriter& writer, const std::string& path, LineEnd line_end,
                                   unsigned mode, std::string* err) {
  if (dry_run_) return open(writer, path, line_end, mode, err);
  std::string folder = folder_of(path);
  if (std::find(writable_.begin(), writable_.end(), folder) == writable_.end()) {
    if (int error = platform::foresee_new_file_in(folder); error != 0) {
      if (err) *err = std::strerror(error);
      return false;
    }
    writable_.push_back(std::move(folder));
  }
  writer.open_unless_same_made_in(path, made_in(path), line_end, mode);
  return true;
}

const std::string* AtomicBatch::made_in(const std::string& path) const {
  if (apart_.empty()) return nullptr;
  const std::string folder = folder_of(path);
  for (const Apart& a : apart_) {
    if (a.dir == folder) return &a.made_in;
  }
  return nullptr;
}

bool AtomicBatch::make_files_apart(const std::string& dir, const std::string& apart) {
  // A folder that takes no new file keeps its files beside it, so that the first of them fails
  // where a file made in it would, with the same reason.
  if (dry_run_ || platform::foresee_new_file_in(dir) != 0 || !made_alike_in(dir, apart)) {
    return false;
  }
  apart_.push_back(Apart{dir, apart});
  return true;
}

bool AtomicBatch::add(AtomicWriter& writer, std::string name, std::string* err) {
  if (!writer.finish(err)) {
    writer.discard();
    return false;
  }
  if (writer.unchanged_) {
    writer.discard();
    return true;
  }
  if (writer.discarding_) {
    // Kept by a dry run for commit()'s look at the targets; it has no temporary.
    if (dry_run_) pending_.push_back(Pending{{}, writer.path_, std::move(name)});
    writer.discard();
    return true;
  }
  pending_.push_back(Pending{std::move(writer.temp_path_), writer.path_, std::move(name)});
  writer.temp_path_.clear();
  writer.finished_ = false;
  return true;
}

void AtomicBatch::start_part(AtomicBatch& part) const {
  part.dry_run_ = dry_run_;
  part.judged_ = judged_;
  part.apart_ = apart_;
}

void AtomicBatch::take(AtomicBatch& part) {
  RANKGEN_REQUIRES(part.dry_run_ == dry_run_);
  pending_.insert(pending_.end(), std::make_move_iterator(part.pending_.begin()),
                  std::make_move_iterator(part.pending_.end()));
  part.pending_.clear();
  for (std::string& folder : part.judged_) {
    if (std::find(judged_.begin(), judged_.end(), folder) == judged_.end()) {
      judged_.push_back(std::move(folder));
    }
  }
  part.judged_.clear();
}

bool AtomicBatch::commit(std::string* err, std::string* failed_name) {
  // A folder in a target's place is the one rename failure that can be seen coming: refuse the
  // whole batch before any file is renamed. The same look tells which targets are regular files,
  // the ones exchanged with their new versions.
  std::vector<bool> regular(pending_.size(), false);
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const Pending& p = pending_[i];
    const FileKind kind = file_kind(p.path);
    regular[i] = kind == FileKind::kFile;
    if (kind == FileKind::kFolder) {
      if (err) *err = std::strerror(EISDIR);
      if (failed_name) *failed_name = p.name;
      discard();
      return false;
    }
  }
  if (dry_run_) {
    for (Pending& p : pending_) foreseen_.push_back(std::move(p.path));
    pending_.clear();
    return true;
  }
  std::vector<std::string> old_versions;
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    bool old_left = false;
    const int error = remover_ && regular[i]
                          ? put_in_place_of_file(pending_[i].temp_path, pending_[i].path, &old_left)
                          : replace_file(pending_[i].temp_path, pending_[i].path);
    if (old_left) old_versions.push_back(std::move(pending_[i].temp_path));
    if (error == 0) continue;
    if (err) *err = std::strerror(error);
    if (failed_name) *failed_name = pending_[i].name;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i));
    discard();
    if (remover_) remover_->leave(std::move(old_versions));
    return false;
  }
  pending_.clear();
  // The run ends soon after its files are in place: their old versions are left for later.
  if (remover_) remover_->leave(std::move(old_versions));
  return true;
}

bool AtomicBatch::ensure_directory(const std::string& path, std::string* err) {
  if (!dry_run_) return platform::ensure_directory(path, err);
  // As ensure_directory: a folder there is taken, anything else in its place is no folder.
  struct stat st {};
  int error = 0;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = ENOTDIR;
  } else {
    error = foresee_new_file_in(folder_of(path));
  }
  // Made, or named once: either way the files inside it are judged as if it had been made.
  judged_.push_back(path);
  if (error == 0) return true;
  if (err) *err = std::strerror(error);
  return false;
}

void AtomicBatch::discard() {
  for (const Pending& p : pending_) {
    if (!p.temp_path.empty()) ::unlink(p.temp_path.c_str());
  }
  pending_.clear();
}

bool file_holds_text(const std::string& path, std::string_view text, LineEnd line_end) {
  bool crlf = line_end == LineEnd::kCrLf || (line_end == LineEnd::kPlatform && kCrLfLineEnds);
  // The bytes as a writer puts them, line ends included, with room for the one byte past them
  // that tells a longer file.
  constexpr std::size_t kLongest = 2 * 4096 + 1;
  if (text.size() > 4096) return false;
  char expected[kLongest];
  std::size_t expected_size = 0;
  for (char c : text) {
    if (c == '\n' && crlf) expected[expected_size++] = '\r';
    expected[expected_size++] = c;
  }
  int error = 0;
  int fd = open_for_reading(path, &error);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              static_cast<std::size_t>(st.st_size) == expected_size;
  char found[kLongest];
  std::size_t got = 0;
  while (same && got <= expected_size) {
    ssize_t n = ::read(fd, found + got, expected_size + 1 - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return same && got == expected_size && std::memcmp(found, expected, expected_size) == 0;
}

std::vector<std::string> stale_temporaries(const std::string& dir) {
  std::vector<std::string> paths;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return paths;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    std::int64_t pid = 0;
    if (!is_temporary_name(name, &pid)) continue;
    if (process_running(pid)) continue;
    paths.push_back(join_path(dir, name));
  }
  ::closedir(d);
  return paths;
}

void remove_stale_temporaries(const std::string& dir) {
  for (const std::string& path : stale_temporaries(dir)) ::unlink(path.c_str());
}

bool ensure_directory(const std::string& path, std::string* err) {
  int saved = make_directory(path);
  if (saved == 0) return true;
  struct stat st;
  if (saved == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  if (err) *err = std::strerror(saved == EEXIST ? ENOTDIR : saved);
  return false;
}

}  // namespace platform
