#include "platform/text_tail.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/system.h"

namespace platform {
namespace {

constexpr std::size_t kBlockSize = 1024 * 1024;

void drop_carriage_returns(std::string& line) { std::erase(line, '\r'); }

class File {
 public:
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool open(const std::string& path, std::uint64_t* size, std::string* err) {
    int error = 0;
    fd_ = open_for_reading(path, &error);
    if (fd_ < 0 || !regular_file_size(fd_, size, &error)) {
      *err = error == EINVAL ? "not a regular file" : std::strerror(error);
      return false;
    }
    return true;
  }
  // Reads [offset, offset + size) whole; false on a read error or a file that became shorter.
  bool read(std::uint64_t offset, char* data, std::size_t size, std::string* err) {
    while (size > 0) {
      int error = 0;
      const long long n = read_at(fd_, offset, data, size, &error);
      if (n <= 0) {
        *err = n < 0 ? std::strerror(error) : "the file became shorter while it was read";
        return false;
      }
      offset += static_cast<std::uint64_t>(n);
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_ = -1;
};

// The line being put together from the end backwards: its pieces, newest first, each a block's
// part of it, so that a line that spans blocks is copied once.
struct PartialLine {
  std::vector<std::string> pieces;
  std::size_t size = 0;
  void add(const char* data, std::size_t n) {
    pieces.emplace_back(data, n);
    drop_carriage_returns(pieces.back());
    size += pieces.back().size();
  }
  std::string take() {
    std::string line;
    line.reserve(size);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) line += *it;
    pieces.clear();
    size = 0;
    return line;
  }
};

}  // namespace

bool read_text_tail(const std::string& path, std::size_t most_lines, std::size_t most_bytes,
                    TextTail* out, std::string* err) {
  *out = TextTail();
  File file;
  std::uint64_t size = 0;
  if (!file.open(path, &size, err)) return false;
  std::unique_ptr<char[]> block(new char[kBlockSize]);

  // The first line, from the start.
  std::uint64_t first_end = 0;  // where the lines after it begin
  for (;;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size - first_end));
    if (n == 0) break;
    if (!file.read(first_end, block.get(), n, err)) return false;
    const char* lf = static_cast<const char*>(std::memchr(block.get(), '\n', n));
    const std::size_t take = lf ? static_cast<std::size_t>(lf - block.get()) : n;
    const std::size_t had = out->first_line.size();
    out->first_line.append(block.get(), take);
    out->first_line.erase(std::remove(out->first_line.begin() + static_cast<std::ptrdiff_t>(had),
                                      out->first_line.end(), '\r'),
                          out->first_line.end());
    if (out->first_line.size() > most_bytes) {
      out->first_line.resize(most_bytes);
      out->first_line_whole = false;
      out->whole = false;
      out->empty = false;
      return true;  // not a file of ours: its lines do not matter
    }
    first_end += take + (lf ? 1 : 0);
    if (!out->first_line.empty() || lf) out->empty = false;
    if (lf) break;
  }

  // The last lines, from the end back to the first line at most. A line feed ends the line before
  // it, so one that ends the file (carriage returns aside) starts no line of its own.
  std::uint64_t pos = size;
  std::size_t held = 0;
  PartialLine partial;
  bool open = false;  // a line is being read: a byte other than a carriage return was met
  bool done = false;  // the first line is reached: every line after it is read
  const auto keep = [&](std::string line) {
    if (held + line.size() > most_bytes) {
      out->stopped_by_bytes = true;
      return false;
    }
    held += line.size();
    out->lines.push_back(std::move(line));
    return true;
  };
  while (!done) {
    if (pos == first_end) {
      done = !open || keep(partial.take());
      break;
    }
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, pos - first_end));
    pos -= n;
    if (!file.read(pos, block.get(), n, err)) return false;
    std::size_t end = n;  // the block's bytes [0, end) are not yet in a line
    if (!open) {
      while (end > 0 && block[end - 1] == '\r') --end;
      if (end == 0) continue;
      open = true;
      if (block[end - 1] == '\n') --end;
    }
    if (out->lines.size() == most_lines) break;  // a line is there, and no room for it
    bool full = false;
    for (std::size_t i = end; i-- > 0;) {
      if (block[i] != '\n') continue;
      partial.add(block.get() + i + 1, end - i - 1);
      end = i;
      // This line feed ends a line before it: what is left holds a line at least.
      if (!keep(partial.take()) || out->lines.size() == most_lines) {
        full = true;
        break;
      }
    }
    if (full) break;
    partial.add(block.get(), end);
    if (held + partial.size > most_bytes) {
      out->stopped_by_bytes = true;
      break;
    }
  }
  std::reverse(out->lines.begin(), out->lines.end());
  out->whole = done;
  return true;
}

}  // namespace platform
