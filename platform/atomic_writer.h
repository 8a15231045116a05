// Writing a text file so that it is replaced whole or not at all. The text is built under a
// temporary name in the target's own directory and renamed over the target by commit(): a reader,
// a later run, or a run killed half way sees either the old file or the new one, never a part.
// Temporary files are hidden and short (".tmp-PID-N-CCCC", temporary_name()), so that nothing
// that looks for pages or saved times trips on one left by a killed run, and so that one fits
// wherever its target's name fits.
//
// A file that a person may have set up on their own (a history kept elsewhere through a symbolic
// link, one readable only by its owner) is opened with open_in_place(): the link stays, the file
// it leads to is replaced, and its permission bits stay as they were.
//
// Line feeds written become the platform's line end (a line feed on POSIX) or, for scripts of the
// DOS command interpreter, always carriage return and line feed. Output is buffered in large
// blocks. An AtomicWriter owns its temporary file; it is not copyable.
#ifndef PLATFORM_ATOMIC_WRITER_H_
#define PLATFORM_ATOMIC_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace platform {

/// What a line feed written becomes: the platform's line end, always carriage return and line feed,
/// or (kAsWritten, for files published byte for byte) itself.
enum class LineEnd { kPlatform, kCrLf, kAsWritten };

class OldVersionRemover;
class SpareFiles;

class AtomicWriter {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  AtomicWriter() = default;
  /// Discards the temporary file unless commit() succeeded.
  ~AtomicWriter();
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  /// Creates the temporary file for `path` with permission `mode` (less the umask). False when it
  /// cannot be created; *err then holds the reason. The target is not touched until commit().
  bool open(const std::string& path, LineEnd line_end = LineEnd::kPlatform, unsigned mode = 0666,
            std::string* err = nullptr);
  /// As open(), for replacing the file that `path` names as it stands. When `path` is a symbolic
  /// link (or a chain of them), the temporary file is made beside the file the link leads to and
  /// renamed over that one, so that the link stays and its target receives the new text. A file
  /// that exists keeps its permission bits exactly (0600 stays 0600); a new one gets `mode` less
  /// the umask. Windows keeps no permission bits, only read-only or not.
  bool open_in_place(const std::string& path, LineEnd line_end = LineEnd::kPlatform,
                     unsigned mode = 0666, std::string* err = nullptr);
  /// As open(), except that the temporary file is made only when the text outgrows the buffer,
  /// or when finish() finds that it differs from the target's bytes: a text that fits in the
  /// buffer and equals the target's leaves the target as it is, for the price of reading it
  /// (sizes compared first), and unchanged() then says so. A temporary that cannot be made is
  /// reported by the write or finish() that needed it.
  void open_unless_same(const std::string& path, LineEnd line_end = LineEnd::kPlatform,
                        unsigned mode = 0666);
  /// Makes the whole file for `path` now, as open(), write(text) and finish() do, so that commit()
  /// later only puts it in place; meanwhile the writer keeps no buffer, so that many finished
  /// files may wait for their turn at little cost. False as open() or finish() would be; *err
  /// then holds the reason and no temporary stays. With `spares`, a spare of the target's folder
  /// is written over in place of a new temporary, and is then written out before this returns;
  /// commit() then gives the old version it exchanges to `spares`.
  bool prepare(const std::string& path, std::string_view text,
               LineEnd line_end = LineEnd::kPlatform, unsigned mode = 0666,
               std::string* err = nullptr, SpareFiles* spares = nullptr);
  /// Opens without a file: everything written is dropped, and finish() and commit() succeed
  /// without touching any file. For a run that must write nothing.
  void open_discarding();
  bool is_open() const { return fd_ >= 0 || discarding_ || deferred_; }
  /// After finish(): the target already held the text, and commit() leaves it alone.
  bool unchanged() const { return unchanged_; }

  void put(char c) {
    if (c == '\n' && crlf_) put_raw('\r');
    put_raw(c);
  }
  // Pages are written in many short pieces (a colour, a name, a time): the common case, text
  // that fits what is left of the buffer with no line feeds to translate, is copied in place.
  void write(std::string_view text) {
    if (!crlf_ && text.size() <= kBufferSize - used_) {
      std::memcpy(buffer_.get() + used_, text.data(), text.size());
      used_ += text.size();
      return;
    }
    write_slowly(text);
  }
  void write_int(std::int64_t value);

  /// Writes what is buffered and closes the temporary file, without putting it in place yet. False
  /// on any error since open(); *err then holds the reason. Lets a caller make several files
  /// complete on disk before renaming any of them.
  bool finish(std::string* err = nullptr);
  /// Finishes the file when that has not been done and renames it over the target. False on any
  /// error since open() (a full disk, say); *err then holds the reason, the temporary file is
  /// removed and the target keeps its old content. With `remover`, an old version is exchanged
  /// with the new one and handed to it, instead of being freed by the rename.
  bool commit(std::string* err = nullptr, OldVersionRemover* remover = nullptr);
  /// Removes the temporary file; the target keeps its old content.
  void discard();

 private:
  void write_slowly(std::string_view text);
  void write_raw(std::string_view text);
  void put_raw(char c) {
    if (used_ == kBufferSize) flush();
    buffer_[used_++] = c;
  }
  void flush();
  void start(const std::string& path, LineEnd line_end);
  // As open() and open_unless_same(), the temporary made in the folder `made_in` when given.
  bool open_made_in(const std::string& path, const std::string* made_in, LineEnd line_end,
                    unsigned mode, std::string* err);
  void open_unless_same_made_in(const std::string& path, const std::string* made_in,
                                LineEnd line_end, unsigned mode);
  int create_temporary();
  bool target_holds_buffer() const;

  friend class AtomicBatch;

  int fd_ = -1;
  SpareFiles* spares_ = nullptr;  // given by prepare(): where commit() leaves the old version
  bool written_over_ = false;     // the temporary is a spare, written over
  bool discarding_ = false;
  bool deferred_ = false;  // opened by open_unless_same(), no temporary made yet
  bool unchanged_ = false;
  bool finished_ = false;
  unsigned mode_ = 0666;
  bool crlf_ = false;
  int error_ = 0;  // first errno seen since open()
  std::string path_;
  std::string temp_path_;
  bool made_apart_ = false;  // the temporary is made in made_in_, not beside the target
  std::string made_in_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

/// Removes the old versions that putting files in place by exchange leaves under their
/// temporaries' names, on threads of its own: freeing a file can wait for the disk (ext4 mounted
/// with `discard` trims the file's blocks then), and several freed at once wait together. A
/// version handed to it is hidden and named as a temporary, so a run killed before it is removed
/// leaves it to the next run's cleanup. At most 64 wait at once (each keeps its room on the disk
/// until removed): beyond that, remove() waits for room. Where no thread can be started, remove()
/// removes at once.
///
/// Made without a folder, its destruction waits until every version handed to it is removed. Made
/// with a folder to keep them in (one on the same file system that nothing publishes), its
/// destruction waits for none: what is still waiting is moved into that folder, under its own
/// name, for the next run to remove, so that the run's end waits for no disk; a version that
/// cannot be moved there is removed then.
class OldVersionRemover {
 public:
  OldVersionRemover();
  explicit OldVersionRemover(std::string keep_dir);
  ~OldVersionRemover();
  OldVersionRemover(const OldVersionRemover&) = delete;
  OldVersionRemover& operator=(const OldVersionRemover&) = delete;

  void remove(std::string path);
  void remove(std::vector<std::string> paths);
  /// For versions handed over just before the end: moved into the folder to keep them in at once,
  /// as destruction would; removed as remove() does by a remover without that folder.
  void leave(std::vector<std::string> paths);
  /// Takes files that an earlier run left (stale_temporaries()): removed on the same threads,
  /// before the versions of remove(), and without waiting for room, since they hold their room
  /// already. Those in the folder to keep versions in stay there if still waiting at the end.
  void remove_left(std::vector<std::string> paths);
  /// Waits until every file of remove_left() is removed, so that their room on the disk is free.
  void wait_for_left();
  /// Lets each thread end as soon as nothing is waiting, while the caller goes on: for a remover
  /// that is handed little or nothing more, so that its threads have ended before it is
  /// destroyed. What is handed over after it is removed at once, on the caller's thread.
  void end_when_idle();
  /// Tells the threads to end as destruction does, without waiting for them, so that a caller
  /// ending other threads too lets them all end at the same time; destruction then joins them and
  /// keeps or removes what is still waiting. Nothing may be handed over after it.
  void close();

 private:
  struct Queue;
  std::unique_ptr<Queue> queue_;
};

/// Old versions that putting files in place by exchange leaves, kept to be written over as the
/// temporaries of later files of their folder (AtomicWriter::prepare) instead of being freed:
/// freeing a file waits for the disk (ext4 mounted with `discard` trims its blocks), while a file
/// written over in place frees and allocates nothing. Only a spare that looks as a new temporary
/// would (owner, group and permission bits, learned from the first temporary made for it) and
/// has no other name is written over; others go to the remover. At most 64 are kept; the rest,
/// and those left at its destruction, go to the remover. Safe to share between threads.
class SpareFiles {
 public:
  explicit SpareFiles(OldVersionRemover& remover) : remover_(remover) {}
  ~SpareFiles();
  SpareFiles(const SpareFiles&) = delete;
  SpareFiles& operator=(const SpareFiles&) = delete;

  /// Takes the old version at `path`, left by an exchange, as a spare.
  void give(std::string path);

 private:
  friend class AtomicWriter;
  static constexpr std::size_t kMostKept = 64;
  // A spare in `folder` and the likeness it must have; false when there is none.
  bool take(const std::string& folder, std::string* path, FileLikeness* like);
  // Learns the likeness from the temporary open as `fd`, made anew for a file of this set.
  void learn(int fd);
  void drop(std::string path);

  OldVersionRemover& remover_;
  std::mutex mutex_;
  std::vector<std::string> kept_;
  bool known_ = false;
  FileLikeness like_;
};

/// Files written together, put in place together: each is made complete under its temporary name
/// (add), and none replaces its target before commit(), which renames them all in the order they
/// were added. A batch destroyed or discarded before commit() removes every temporary it holds, so
/// every target keeps its old content. Not copyable.
///
/// A batch made with kDryRun never touches a file: its writers discard what they are given, and
/// each step foresees instead whether it would succeed, failing with the reason the real step
/// would give: open() when the target's folder could not take a new file, ensure_directory() when
/// the folder could not be made, commit() when a folder stands in a target's place. So a dry run
/// stops where the run would stop, with the run's own message; what only the disk can tell (a
/// full disk) it cannot. A folder is judged once: after a folder it would make, or one that
/// failed, the files in it are foreseen to succeed, so that one cause gives one failure.
///
/// With a remover, commit() exchanges each file with its old version and leaves the old versions
/// to the remover (OldVersionRemover::leave) once every file is in place. The files of a folder
/// may be made in another one (make_files_apart), that the remover keeps its old versions in: an
/// old version is then there as soon as its file is in place.
class AtomicBatch {
 public:
  enum Mode { kWrite, kDryRun };
  explicit AtomicBatch(Mode mode = kWrite, OldVersionRemover* remover = nullptr)
      : dry_run_(mode == kDryRun), remover_(remover) {}
  ~AtomicBatch() { discard(); }
  AtomicBatch(const AtomicBatch&) = delete;
  AtomicBatch& operator=(const AtomicBatch&) = delete;

  /// Opens `writer` for `path` as AtomicWriter::open does, or discarding in a dry run.
  bool open(AtomicWriter& writer, const std::string& path, LineEnd line_end = LineEnd::kPlatform,
            unsigned mode = 0666, std::string* err = nullptr);
  /// Opens `writer` for `path` as AtomicWriter::open_unless_same does: a file whose text its
  /// target already holds does not join the batch, and its target is left as it is. Whether a
  /// new file could be made in the target's folder is looked at now (once per folder), so that
  /// a folder that takes no files fails here, as open() does.
  bool open_unless_same(AtomicWriter& writer, const std::string& path,
                        LineEnd line_end = LineEnd::kPlatform, unsigned mode = 0666,
                        std::string* err = nullptr);
  /// Finishes `writer` and takes its complete temporary file into the batch under `name` (the
  /// caller's name for it in a message, as "page html/x.htm", given back by commit() on failure);
  /// the writer is closed and may be opened again. False on any error since the writer was opened;
  /// *err then holds the reason and the writer's temporary is removed. REQUIRES: writer was opened
  /// by open().
  bool add(AtomicWriter& writer, std::string name, std::string* err = nullptr);
  /// Makes `part` (empty, just made) a batch for files made apart from this one, on another
  /// thread say, to be taken back by take(): of this batch's mode and, in a dry run, judging
  /// every folder as this batch has judged it so far.
  void start_part(AtomicBatch& part) const;
  /// Takes the files of `part`, a batch whose files were made apart (on another thread, say),
  /// after those this batch holds, in their order, as if each had been added here, and in a dry
  /// run the folders it judged; `part` is left empty. REQUIRES: both batches have the same mode.
  void take(AtomicBatch& part);
  /// Renames every file of the batch over its target, in the order added, and empties the batch.
  /// False when a rename fails: *err holds the reason and *failed_name the file's name; the files
  /// added after it are removed, those before it stay in place. A target that is a folder fails
  /// the batch before any file is renamed.
  bool commit(std::string* err = nullptr, std::string* failed_name = nullptr);
  /// Removes every temporary the batch holds; their targets keep their old content.
  void discard();
  /// From now on, makes the files of the folder `dir` under their temporary names in the folder
  /// `apart` instead, where a file made there is what one made in `dir` would be
  /// (made_alike_in()): commit() then puts each in place across the two folders, and the old
  /// version it exchanges lands in `apart`, under the temporary's name. False, and the files of
  /// `dir` are made beside their targets as before, where that cannot be done, where `dir` takes
  /// no new file now, and in a dry run.
  bool make_files_apart(const std::string& dir, const std::string& apart);
  /// Creates the folder `path` for files of the batch unless it exists, as ensure_directory()
  /// does; a dry run creates nothing and succeeds.
  bool ensure_directory(const std::string& path, std::string* err = nullptr);
  std::size_t size() const { return pending_.size(); }
  bool dry_run() const { return dry_run_; }
  /// In a dry run: the targets of every file that commit() would have put in place so far, in
  /// order (what the run would write).
  const std::vector<std::string>& foreseen() const { return foreseen_; }

 private:
  struct Pending {
    std::string temp_path;
    std::string path;
    std::string name;
  };
  // In a dry run: whether a new file could be made in `dir`, an errno value or 0.
  int foresee_new_file_in(const std::string& dir);
  // The folder that the temporary of a file of `path` is made in, when not beside it.
  const std::string* made_in(const std::string& path) const;

  bool dry_run_;
  OldVersionRemover* remover_;
  std::vector<Pending> pending_;
  std::vector<std::string> judged_;  // in a dry run: folders made, or named as failing, already
  std::vector<std::string> foreseen_;
  std::vector<std::string> writable_;  // folders found to take new files
  struct Apart {
    std::string dir;
    std::string made_in;
  };
  std::vector<Apart> apart_;  // folders whose files are made in another
};

/// Whether an AtomicWriter could replace `path` now, foreseen without writing: 0, or the errno
/// value that would stop it (its folder missing, not a folder or not writable; a folder in the
/// file's place). What only the disk can tell, such as a full disk, is not foreseen.
int foresee_replace(const std::string& path);

/// True when the file at `path` holds exactly the bytes that an AtomicWriter opened with
/// `line_end` writes for `text`, so that replacing it would change nothing. False when it differs,
/// is longer, cannot be opened or read, or is not a regular file. Reads at most one byte more than
/// that, in one pass; allocates nothing. A text longer than 4096 bytes always gives false.
bool file_holds_text(const std::string& path, std::string_view text,
                     LineEnd line_end = LineEnd::kPlatform);

/// The name of temporary number `n` of the writers of process `pid`: ".tmp-PID-N-CCCC", PID and N
/// decimal, CCCC four lower-case hex digits of a hash of both. No other name is ever taken for a
/// temporary.
std::string temporary_name(std::int64_t pid, std::uint32_t n);

/// Removes from directory `dir` the temporary files that writers of processes no longer running
/// left behind (a run that was killed): exactly the names temporary_name() gives, check included.
/// Files of running processes and all other files (an operator's ".notes.tmp-2024-12") stay.
void remove_stale_temporaries(const std::string& dir);
/// The paths of the files that remove_stale_temporaries() would remove from `dir`, in no order.
std::vector<std::string> stale_temporaries(const std::string& dir);

/// Creates directory `path` unless it exists. False when it cannot be made; *err says why.
bool ensure_directory(const std::string& path, std::string* err = nullptr);

}  // namespace platform

#endif  // PLATFORM_ATOMIC_WRITER_H_
