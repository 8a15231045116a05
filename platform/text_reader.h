// Reading text the way every file of this system is read: a carriage return is dropped and a
// Ctrl-Z byte (26) ends the text, on every platform, because rosters, templates, pages and saved
// times move between systems. NUL bytes are ordinary bytes.
//
// The file is read once, front to back, in large blocks; the reader offers three views of the same
// text, which may be mixed: whole blocks (for searching), one byte at a time (an inline fast path
// over the current block), and whole lines.
//
// A TextReader owns its file and its block buffer; it is not copyable and not thread-safe.
#ifndef PLATFORM_TEXT_READER_H_
#define PLATFORM_TEXT_READER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_search.h"

namespace platform {

inline constexpr unsigned char kCtrlZ = 26;

/// Drops the carriage returns of data[0, n) in place and cuts it at its first Ctrl-Z byte, in one
/// pass that stops at either; returns the length left and sets *ctrl_z when a Ctrl-Z was met.
/// Every block read from a file goes through it.
std::size_t clean_block(char* data, std::size_t n, bool* ctrl_z,
                        ByteSearch how = kDefaultByteSearch);

/// Reads the whole file at `path` into *bytes byte for byte: no carriage return is dropped and a
/// Ctrl-Z is an ordinary byte, for files that are published as they are (a style sheet, a
/// picture). False, with *err set, when it cannot be opened, is not a regular file, or a read
/// fails.
bool read_file_bytes(const std::string& path, std::string* bytes, std::string* err);

class TextReader {
 public:
  /// Size of one read from the file.
  static constexpr std::size_t kBlockSize = 128 * 1024;

  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  /// Opens `path` for reading, closing any file open before. False when it cannot be opened or is
  /// not a regular file (a directory, a named pipe, a device); *err, when given, then holds the
  /// reason.
  bool open(const std::string& path, std::string* err = nullptr);
  /// Reads from `text` instead of a file (for tests and fuzzing); the same rules apply to it.
  /// REQUIRES: `text` outlives the reading.
  void open_memory(std::string_view text);
  void close();
  /// How blocks read from a file are searched for carriage returns and Ctrl-Z (tests compare
  /// both ways); the build's default unless set.
  void set_byte_search(ByteSearch how) { search_ = how; }
  bool is_open() const { return fd_ >= 0 || memory_; }
  /// From the next open on, a Ctrl-Z byte is an ordinary byte: for files of this system's own
  /// making that are rewritten from what was read, where cutting the text would lose the rest.
  void keep_ctrl_z() { ctrl_z_ends_ = false; }

  /// The next stretch of text, carriage returns already dropped. Empty only at the end of the text
  /// (end of file, a Ctrl-Z byte, or a read error). Valid until the next call on this reader.
  std::string_view next_block();

  /// The next byte of the text as 0 to 255, or -1 at its end.
  int get() { return pos_ < end_ ? static_cast<unsigned char>(data_[pos_++]) : refill_and_get(); }
  /// What is left of the current stretch of text, without taking it: the bytes that get() gives
  /// next, carriage returns already dropped. Empty when the stretch is used up (get() then reads
  /// on). Valid until the next call on this reader other than skip().
  std::string_view peek() const { return {data_ + pos_, end_ - pos_}; }
  /// Takes `n` bytes of peek() as read. REQUIRES: n <= peek().size().
  void skip(std::size_t n) { pos_ += n; }

  /// Reads the next line into *line without its line feed. False, with *line empty, when the text
  /// had already ended. *ended_by_line_feed tells whether a line feed ended it (false for a last
  /// line that the end of the text cuts off).
  bool read_line(std::string* line, bool* ended_by_line_feed);

  /// True once the text has ended; a read error also ends it (see failed()).
  bool at_end() { return pos_ >= end_ && !fill(); }
  /// True when a read error cut the text short.
  bool failed() const { return failed_; }

 private:
  // Makes the next non-empty block current; false at the end of the text.
  bool fill();
  int refill_and_get();

  int fd_ = -1;
  bool memory_ = false;
  std::string_view memory_rest_;
  std::unique_ptr<char[]> buffer_;
  const char* data_ = nullptr;  // the current block: buffer_ or a piece of the memory text
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;  // nothing more will come from the source
  bool failed_ = false;
  bool ctrl_z_ends_ = true;
  ByteSearch search_ = kDefaultByteSearch;
};

}  // namespace platform

#endif  // PLATFORM_TEXT_READER_H_
