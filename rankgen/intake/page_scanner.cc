#include "rankgen/intake/page_scanner.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/byte_search.h"

namespace rankgen {
namespace {

// The scan is a small state machine over the blocks of the page. Each state has one handler that
// consumes a stretch from the front of the current block and says how much it took; the driver
// only fetches blocks and dispatches. End of input is its own step (finish_scan), because what
// happens there depends on the state.
//
// The write position `length` is the scan's measure of what it holds, and the capacity rule is
// stated on it: before any character is read (and end of input counts as a read) the position
// must be below the capacity, else the whole page is given up. Outside a table, inside a tag and
// inside a bracketed remark the characters would all be discarded later, so they are counted but
// never copied; that is what lets those states jump ahead with memchr while the limit stays exact.
enum class ScanState {
  kOutsideTable,  // looking for "<table"; `mark` is where the kept text ends
  kInTable,       // copying table text, applying the character rules
  kInTag,         // inside "<...>" within a table; `mark` is where the "<" stands
  kInBracket,     // inside "(...)" within a table; `mark` is where the "(" stands
  kDone,          // the page was given up at the capacity
};

constexpr std::string_view kTableOpen = "<table";
constexpr std::string_view kTableClose = "</table>";
constexpr std::size_t kTagHeadSize = kTableClose.size();

struct Scan {
  char* text;  // the PageText buffer
  platform::ByteSearch how;
  int capacity;
  int length = 0;  // the write position: kept text plus what the current stretch holds
  int mark = 0;
  ScanState state = ScanState::kOutsideTable;
  std::size_t table_open_matched = 0;  // characters of "<table" seen so far, outside a table
  char tag_head[kTagHeadSize] = {};    // the first characters of the current tag, lower case
  std::size_t tag_head_length = 0;
};

// Character classes inside a table.
enum CharClass : unsigned char {
  kKeep,
  kUpper,
  kSpace,
  kSemicolon,
  kStar,
  kColonLike,
  kTagOpen,
  kBracketOpen,
};

constexpr std::array<CharClass, 256> kClasses = [] {
  std::array<CharClass, 256> classes{};
  classes.fill(kKeep);
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kUpper;
  for (int c = 9; c <= 13; ++c) classes[c] = kSpace;
  classes[' '] = kSpace;
  classes[';'] = kSemicolon;
  classes['*'] = kStar;
  classes['.'] = kColonLike;
  classes['`'] = kColonLike;
  classes['<'] = kTagOpen;
  classes['('] = kBracketOpen;
  return classes;
}();

// Each byte as table text keeps it: letters A to Z lower-cased, every white space a space. The
// copy loop stores through this table instead of choosing, so it has no branch that depends on
// the text (a choice per character mispredicts at every word).
constexpr std::array<char, 256> kFolded = [] {
  std::array<char, 256> folded{};
  for (int c = 0; c < 256; ++c) {
    const CharClass k = kClasses[c];
    folded[c] = k == kSpace ? ' ' : static_cast<char>(k == kUpper ? c + 32 : c);
  }
  return folded;
}();

inline bool is_white(char c) { return kClasses[static_cast<unsigned char>(c)] == kSpace; }

// How many more characters may be read before the capacity is reached.
inline std::size_t room(const Scan& s) { return static_cast<std::size_t>(s.capacity - s.length); }

void give_up(Scan& s) {
  s.length = 0;
  s.state = ScanState::kDone;
}

// Writes a row or cell break after the kept text. A break never starts the text, replaces a
// pending space (so a row break wins over a cell break) and never replaces a line feed.
void put_separator(Scan& s, char separator) {
  if (s.length == 0) return;
  char& last = s.text[s.length - 1];
  if (!is_white(last)) {
    s.text[s.length++] = separator;
  } else if (last != '\n') {
    last = separator;
  }
}

enum class TagKind { kTableEnd, kRowBreak, kCellBreak };

// `head` is the lower-cased start of a tag, its "<" first: as much of the tag as there is, up to
// kTagHeadSize characters.
TagKind tag_kind(std::string_view head) {
  if (head.starts_with(kTableClose)) return TagKind::kTableEnd;
  if (head.starts_with("</tr>") || head.starts_with("<tr")) return TagKind::kRowBreak;
  return TagKind::kCellBreak;
}

// The tag that began at `mark` is over (by its ">" or by the end of input): it leaves the table
// or becomes a separator.
void close_tag(Scan& s, TagKind kind) {
  s.length = s.mark;
  if (kind == TagKind::kTableEnd) {
    s.state = ScanState::kOutsideTable;
    s.mark = s.length;
    s.table_open_matched = 0;
    return;
  }
  put_separator(s, kind == TagKind::kRowBreak ? '\n' : ' ');
  s.state = ScanState::kInTable;
}

void close_tag(Scan& s) { close_tag(s, tag_kind(std::string_view(s.tag_head, s.tag_head_length))); }

std::size_t handle_outside_table(Scan& s, std::string_view in) {
  std::size_t limit = std::min(in.size(), room(s));
  if (limit == 0) {
    give_up(s);
    return 0;
  }
  std::size_t i = 0;
  while (i < limit) {
    if (s.table_open_matched == 0) {
      // Only a "<" before a "t" can begin "<table"; most tags outside tables are passed over
      // without a look at them.
      const char* lt = platform::find_tag_start(in.data() + i, limit - i, 't', s.how);
      if (lt == nullptr) {
        // A "<" at the end may be followed by its "t" in the next block.
        if (in[limit - 1] == '<') s.table_open_matched = 1;
        i = limit;
        break;
      }
      i = static_cast<std::size_t>(lt - in.data()) + 2;
      s.table_open_matched = 2;
      continue;
    }
    char c = platform::lower_ascii(in[i++]);
    if (c == kTableOpen[s.table_open_matched]) {
      if (++s.table_open_matched == kTableOpen.size()) {
        // Everything read since the last table, "<table" included, is discarded.
        s.length = s.mark;
        s.table_open_matched = 0;
        s.state = ScanState::kInTable;
        return i;
      }
    } else {
      // "<table" has no inner repetition, so only a fresh "<" can start the next match.
      s.table_open_matched = c == '<' ? 1 : 0;
    }
  }
  s.length += static_cast<int>(i);
  return i;
}

// Letters, digits and white space, the bulk of table text, are taken in a tight loop that only
// stops at a character with a rule of its own. A tag or bracketed remark that ends within the
// block is handled on the spot; one that runs past the block (or the capacity) goes on in its own
// state.
std::size_t handle_in_table(Scan& s, std::string_view in) {
  char* text = s.text;
  const char* data = in.data();
  const std::size_t size = in.size();
  int length = s.length;
  std::size_t i = 0;
  while (i < size) {
    if (length >= s.capacity) {
      give_up(s);
      return i;
    }
    // Each character read stores at most one, so every read before `limit` finds the write
    // position below the capacity, as the rule asks of each read.
    const std::size_t limit = std::min(size, i + static_cast<std::size_t>(s.capacity - length));
    // At the start of the text white space is dropped, as after white space.
    bool after_white = length == 0 || is_white(text[length - 1]);
    while (i < limit) {
      const unsigned char c = static_cast<unsigned char>(data[i]);
      if (kClasses[c] > kSpace) break;
      const char folded = kFolded[c];
      const bool white = folded == ' ';
      text[length] = folded;
      length += !(white & after_white);
      after_white = white;
      ++i;
    }
    if (i == limit) continue;
    const char c = data[i++];
    switch (kClasses[static_cast<unsigned char>(c)]) {
      case kKeep:
      case kUpper:
      case kSpace:
        break;  // taken by the loop above
      case kSemicolon:
        text[length++] = ';';
        if (length > 6 && std::memcmp(text + length - 6, "&nbsp;", 6) == 0) {
          length -= 6;
          if (!is_white(text[length - 1])) text[length++] = ' ';
        }
        break;
      case kStar:
        if (length > 0 && text[length - 1] == '/') --length;
        break;
      case kColonLike:
        text[length++] = ':';
        break;
      case kTagOpen: {
        // The tag's characters are all stored until its ">", so the capacity bounds its length.
        const std::size_t tag_room = static_cast<std::size_t>(s.capacity - length - 1);
        const char* gt = platform::find_byte(data + i, std::min(size - i, tag_room), '>', s.how);
        if (gt == nullptr) {
          s.mark = length;
          s.length = length + 1;
          s.tag_head[0] = '<';
          s.tag_head_length = 1;
          s.state = ScanState::kInTag;
          return i;
        }
        const std::size_t tag_size = static_cast<std::size_t>(gt - data) + 1 - (i - 1);
        char head[kTagHeadSize];
        const std::size_t head_size = std::min(tag_size, kTagHeadSize);
        for (std::size_t j = 0; j < head_size; ++j)
          head[j] = platform::lower_ascii(data[i - 1 + j]);
        i = static_cast<std::size_t>(gt - data) + 1;
        s.mark = length;
        close_tag(s, tag_kind(std::string_view(head, head_size)));
        length = s.length;
        if (s.state != ScanState::kInTable) return i;
        break;
      }
      case kBracketOpen: {
        const std::size_t bracket_room = static_cast<std::size_t>(s.capacity - length - 1);
        const char* close =
            platform::find_byte(data + i, std::min(size - i, bracket_room), ')', s.how);
        if (close == nullptr) {
          s.mark = length;
          s.length = length + 1;
          s.state = ScanState::kInBracket;
          return i;
        }
        i = static_cast<std::size_t>(close - data) + 1;
        break;
      }
    }
  }
  s.length = length;
  return i;
}

// Consumes up to and including `end` within what the capacity still allows; true when `end` was
// among the characters consumed.
std::size_t consume_until(Scan& s, std::string_view in, char end, bool* found) {
  std::size_t limit = std::min(in.size(), room(s));
  const char* hit = platform::find_byte(in.data(), limit, end, s.how);
  *found = hit != nullptr;
  std::size_t taken = hit ? static_cast<std::size_t>(hit - in.data()) + 1 : limit;
  s.length += static_cast<int>(taken);
  return taken;
}

std::size_t handle_in_tag(Scan& s, std::string_view in) {
  if (room(s) == 0) {
    give_up(s);
    return 0;
  }
  bool found = false;
  std::size_t taken = consume_until(s, in, '>', &found);
  for (std::size_t j = 0; j < taken && s.tag_head_length < kTagHeadSize; ++j) {
    s.tag_head[s.tag_head_length++] = platform::lower_ascii(in[j]);
  }
  if (found) close_tag(s);
  return taken;
}

std::size_t handle_in_bracket(Scan& s, std::string_view in) {
  if (room(s) == 0) {
    give_up(s);
    return 0;
  }
  bool found = false;
  std::size_t taken = consume_until(s, in, ')', &found);
  if (found) {
    s.length = s.mark;
    s.state = ScanState::kInTable;
  }
  return taken;
}

using StateHandler = std::size_t (*)(Scan&, std::string_view);

// Indexed by ScanState; the order must follow the enum.
constexpr StateHandler kHandlers[] = {
    handle_outside_table,
    handle_in_table,
    handle_in_tag,
    handle_in_bracket,
};
// Every state but kDone, the last, has its handler.
static_assert(std::size(kHandlers) == static_cast<std::size_t>(ScanState::kDone));

// A page that ends inside a table (in its text, a tag or a bracketed remark) is a download cut
// short: its last row may stop after any time of it, and a cut time reads as a time (1:19 cut
// to 1:1 becomes a one-second record). So it gives no text at all, as a page without a table
// does, and its reading fails (the lines noted on the way keep what they held).
ScanEnd finish_scan(Scan& s) {
  if (s.state == ScanState::kDone) return ScanEnd::kGivenUp;
  if (s.length >= s.capacity) {
    give_up(s);
    return ScanEnd::kGivenUp;
  }
  ScanEnd end = ScanEnd::kInsideTable;
  switch (s.state) {
    case ScanState::kOutsideTable:
      s.length = s.mark;
      end = ScanEnd::kComplete;
      break;
    case ScanState::kInTag:
      close_tag(s);
      break;
    case ScanState::kInBracket:
      s.length = s.mark;
      break;
    case ScanState::kInTable:
    case ScanState::kDone:
      break;
  }
  if (end == ScanEnd::kInsideTable) {
    s.length = 0;
    return end;
  }
  if (s.length > 0 && is_white(s.text[s.length - 1])) --s.length;
  return end;
}

// The length of the text that a page ending here would give, were its open table kept: what is
// kept so far, without a tag, remark or stretch outside a table being read, and without the one
// white space that would end it.
int kept_length(const Scan& s) {
  if (s.state == ScanState::kDone) return 0;
  const int end = s.state == ScanState::kInTable ? s.length : s.mark;
  return end > 0 && is_white(s.text[end - 1]) ? end - 1 : end;
}

// Feeds `block` to the handlers one source line at a time, noting after each line feed what the
// lines so far give.
void scan_block_by_lines(Scan& s, std::string_view block, std::vector<int>& line_ends) {
  while (!block.empty() && s.state != ScanState::kDone) {
    const void* lf = std::memchr(block.data(), '\n', block.size());
    const std::size_t size =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - block.data()) + 1
           : block.size();
    std::string_view line = block.substr(0, size);
    while (!line.empty() && s.state != ScanState::kDone) {
      line.remove_prefix(kHandlers[static_cast<int>(s.state)](s, line));
    }
    if (!line.empty()) return;
    if (lf) line_ends.push_back(kept_length(s));
    block.remove_prefix(size);
  }
}

ScanEnd scan(platform::TextReader& reader, PageText& text, platform::ByteSearch how,
             std::vector<int>* line_ends = nullptr) {
  Scan s;
  s.how = how;
  s.text = text.buffer();
  s.capacity = text.capacity();
  ScanEnd end = ScanEnd::kGivenUp;
  while (s.state != ScanState::kDone) {
    std::string_view block = reader.next_block();
    if (block.empty()) {
      if (reader.failed()) {
        give_up(s);
      } else {
        end = finish_scan(s);
      }
      break;
    }
    if (line_ends) {
      scan_block_by_lines(s, block, *line_ends);
      continue;
    }
    while (!block.empty() && s.state != ScanState::kDone) {
      block.remove_prefix(kHandlers[static_cast<int>(s.state)](s, block));
    }
  }
  text.set_length(s.length);
  return end;
}

}  // namespace

ScanEnd scan_page_reader(platform::TextReader& reader, PageText& text, platform::ByteSearch how) {
  return scan(reader, text, how);
}

ScanEnd scan_page_source(std::string_view source, PageText& text, platform::ByteSearch how) {
  platform::TextReader reader;
  reader.open_memory(source);
  return scan(reader, text, how);
}

ScanEnd scan_page_lines(std::string_view source, PageText& text, std::vector<int>* line_ends) {
  line_ends->clear();
  platform::TextReader reader;
  reader.open_memory(source);
  return scan(reader, text, platform::kDefaultByteSearch, line_ends);
}

int line_of_text_offset(const std::vector<int>& line_ends, std::size_t offset) {
  const auto after =
      std::upper_bound(line_ends.begin(), line_ends.end(), offset,
                       [](std::size_t at, int end) { return at < static_cast<std::size_t>(end); });
  return static_cast<int>(after - line_ends.begin()) + 1;
}

ScanEnd scan_page(const roster::PlayerRecord& player, const platform::WorkDir& dir,
                  PageText& text) {
  platform::TextReader reader;
  if (!reader.open(dir.path(platform::player_page_name(player.page_id)))) {
    text.clear();
    return ScanEnd::kGivenUp;
  }
  return scan_page_reader(reader, text);
}

}  // namespace rankgen
