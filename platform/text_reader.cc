/*
 * Serves text with its carriage returns removed and, by default, cut at the first Ctrl-Z, from a
 * file or from memory. The block, byte and line views share one window, data_[pos_, end_); once it
 * is used up they call fill(), which sets the next non-empty stretch or reports the end. File
 * blocks are cleaned in place in buffer_, while memory text is handed out in pieces. A separate
 * function loads a whole file unaltered.
 */
#include "platform/text_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/system.h"

namespace platform {
namespace {

// Cuts data[0, n) at a Ctrl-Z byte; returns the new length and sets *found.
std::size_t cut_at_ctrl_z(const char* data, std::size_t n, bool* found) {
  const void* z = std::memchr(data, kCtrlZ, n);
  *found = z != nullptr;
  return z ? static_cast<const char*>(z) - data : n;
}

// Drops the carriage returns of data[0, n) in place; returns the length left.
std::size_t drop_carriage_returns(char* data, std::size_t n) {
  char* out = data;
  for (const char* in = data, *end = data + n; in < end;) {
    const void* cr = std::memchr(in, '\r', static_cast<std::size_t>(end - in));
    const char* stop = cr ? static_cast<const char*>(cr) : end;
    // After the first dropped carriage return the source and the target can overlap, hence
    // memmove; until then out equals in and nothing needs moving.
    if (out != in) std::memmove(out, in, static_cast<std::size_t>(stop - in));
    out += stop - in;
    in = stop + 1;
  }
  return static_cast<std::size_t>(out - data);
}

}  // namespace

std::size_t clean_block(char* data, std::size_t n, bool* found, ByteSearch how) {
  *found = false;
  char* out = data;
  const char* in = data;
  const char* end = data + n;
  // Each round moves the bytes before a hit down to out. For "a\rb", Ctrl-Z, "c" the first hit is
  // at 1 and the second at 3: "b" moves to index 1, and the length returned is 2.
  for (;;) {
    const char* hit =
        find_either(in, static_cast<std::size_t>(end - in), '\r', static_cast<char>(kCtrlZ), how);
    const char* stop = hit ? hit : end;
    if (out != in) std::memmove(out, in, static_cast<std::size_t>(stop - in));
    out += stop - in;
    if (hit == nullptr) break;
    if (*hit == static_cast<char>(kCtrlZ)) {
      *found = true;
      break;
    }
    in = hit + 1;
  }
  return static_cast<std::size_t>(out - data);
}

bool read_file_bytes(const std::string& path, std::string* bytes, std::string* err) {
  bytes->clear();
  int error = 0;
  const int fd = open_for_reading(path, &error);
  if (fd < 0) {
    *err = std::strerror(error);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *err = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    ::close(fd);
    return false;
  }
  bytes->resize(static_cast<std::size_t>(st.st_size));
  std::size_t used = 0;
  for (;;) {
    // The size from fstat is only a first guess. A full buffer must grow before the read, because
    // asking for zero bytes would return 0 and pass for the end of the file.
    if (used == bytes->size()) bytes->resize(used + TextReader::kBlockSize);
    const auto n = ::read(fd, bytes->data() + used, static_cast<unsigned>(bytes->size() - used));
    if (n < 0) {
      *err = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes->resize(used);
  return true;
}

TextReader::~TextReader() { close(); }

bool TextReader::open(const std::string& path, std::string* err) {
  close();
  // Only regular files are read at all: a pipe or a device never ends.
  int error = 0;
  int fd = open_for_reading(path, &error);
  if (fd < 0) {
    if (err) *err = std::strerror(error);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool dir = S_ISDIR(st.st_mode);
    ::close(fd);
    if (err) *err = dir ? std::strerror(EISDIR) : "not a regular file";
    return false;
  }
  // Set only after both checks, so a refused file leaves the reader closed.
  fd_ = fd;
  if (!buffer_) buffer_.reset(new char[kBlockSize]);
  return true;
}

void TextReader::open_memory(std::string_view text) {
  close();
  memory_ = true;
  bool z = false;
  // The cut is made once here, so fill() looks only for carriage returns in memory text.
  memory_rest_ = ctrl_z_ends_ ? text.substr(0, cut_at_ctrl_z(text.data(), text.size(), &z)) : text;
}

// The Ctrl-Z and search settings are not reset, so they hold across later opens; buffer_ is kept
// for reuse too.
void TextReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  memory_ = false;
  memory_rest_ = {};
  data_ = nullptr;
  pos_ = end_ = 0;
  ended_ = false;
  failed_ = false;
}

bool TextReader::fill() {
  pos_ = end_ = 0;
  // A stretch can be empty, as when a block held only carriage returns, so the loop goes on.
  // Memory text "a\r\rb" gives "a", then an empty piece that is passed over, then "b".
  while (!ended_) {
    if (memory_) {
      // The memory text is not copied: carriage returns are skipped by serving the text between
      // them as separate blocks.
      if (memory_rest_.empty()) {
        ended_ = true;
        break;
      }
      std::size_t cr = memory_rest_.find('\r');
      std::size_t take = cr == std::string_view::npos ? memory_rest_.size() : cr;
      data_ = memory_rest_.data();
      end_ = take;
      memory_rest_.remove_prefix(cr == std::string_view::npos ? take : take + 1);
    } else {
      if (fd_ < 0) {
        ended_ = true;
        break;
      }
      ssize_t n;
      do {
        n = ::read(fd_, buffer_.get(), kBlockSize);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) {
        failed_ = n < 0;
        ended_ = true;
        break;
      }
      bool z = false;
      const auto got = static_cast<std::size_t>(n);
      end_ = ctrl_z_ends_ ? clean_block(buffer_.get(), got, &z, search_)
                          : drop_carriage_returns(buffer_.get(), got);
      // The bytes before the Ctrl-Z are still served; the next call finds ended_ set and reads no
      // more.
      if (z) ended_ = true;
      data_ = buffer_.get();
    }
    if (end_ > 0) return true;
  }
  return false;
}

std::string_view TextReader::next_block() {
  if (pos_ >= end_ && !fill()) return {};
  std::string_view block(data_ + pos_, end_ - pos_);
  pos_ = end_;
  return block;
}

int TextReader::refill_and_get() {
  if (!fill()) return -1;
  // Without the cast a byte 0xFF could come out as -1, the end mark.
  return static_cast<unsigned char>(data_[pos_++]);
}

bool TextReader::read_line(std::string* line, bool* ended_by_line_feed) {
  line->clear();
  *ended_by_line_feed = false;
  bool any = false;
  while (pos_ < end_ || fill()) {
    any = true;
    const char* start = data_ + pos_;
    const void* lf = std::memchr(start, '\n', end_ - pos_);
    if (lf != nullptr) {
      std::size_t n = static_cast<const char*>(lf) - start;
      line->append(start, n);
      pos_ += n + 1;
      *ended_by_line_feed = true;
      return true;
    }
    // No line feed in this stretch, so the line goes on in the next one. From memory, "one\r\n"
    // arrives as "one" and then "\n", which adds nothing but ends the line.
    line->append(start, end_ - pos_);
    pos_ = end_;
  }
  return any;
}

}  // namespace platform
