// The first and the last lines of a text file, for a file of this system's own making that keeps
// only its newest lines: the first line is read from the start and the last lines from the end,
// backwards in large blocks, only as far as the lines asked for reach. A file of any size, also a
// sparse one, costs what its kept lines cost, never what lies before them.
//
// Carriage returns are dropped, as in every file of the system; a Ctrl-Z byte is an ordinary byte
// (the text is written back as it was read, and cutting it would lose the rest).
#ifndef PLATFORM_TEXT_TAIL_H_
#define PLATFORM_TEXT_TAIL_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TextTail {
  /// The file holds no text (nothing, or carriage returns only).
  bool empty = true;
  /// The file's first line without its line end; at most `most_bytes` of it.
  std::string first_line;
  /// False when the first line is longer than `most_bytes`: what is held is only its start, and
  /// no other line is read.
  bool first_line_whole = true;
  /// The last lines after the first, oldest first, without line ends. A last line that the end of
  /// the file cuts off without a line feed counts as a line.
  std::vector<std::string> lines;
  /// True when `lines` are all the lines after the first: nothing of the file was left unread.
  bool whole = true;
  /// True when the reading stopped because the next older line would pass `most_bytes`, rather
  /// than at `most_lines` or at the first line.
  bool stopped_by_bytes = false;
};

/// Reads the first line of the regular file at `path` and as many of its last lines as make at
/// most `most_lines` lines of at most `most_bytes` bytes together (line ends not counted). False
/// when the file cannot be opened, is not a regular file, or a read fails; *err then says why.
/// Allocates and reads in proportion to the lines kept, not to the file's size.
bool read_text_tail(const std::string& path, std::size_t most_lines, std::size_t most_bytes,
                    TextTail* out, std::string* err);

}  // namespace platform

#endif  // PLATFORM_TEXT_TAIL_H_
