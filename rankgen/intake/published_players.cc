#include "rankgen/intake/published_players.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/ascii_text.h"
#include "platform/text_reader.h"

namespace rankgen {
namespace {

// Far deeper than any standings file; deeper text is refused rather than followed, so that no
// input can exhaust the stack.
constexpr int kDeepest = 256;

// A string's characters as code points; a lone surrogate escape ("\ud800") is JSON but no
// character, and is kept as its value so that a page id holding one is refused.
using CodePoints = std::u32string;

// A strict reader of JSON text: each step either consumes one whole element or fails, and a
// failure anywhere fails the whole text.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  bool at_end() {
    skip_white();
    return pos_ == text_.size();
  }
  bool take(char c) {
    skip_white();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool peek_is(char c) {
    skip_white();
    return pos_ < text_.size() && text_[pos_] == c;
  }

  /// Any value, not kept.
  bool skip_value(int depth) {
    if (depth > kDeepest) return false;
    skip_white();
    if (pos_ == text_.size()) return false;
    switch (text_[pos_]) {
      case '{':
        return skip_members(depth);
      case '[':
        return skip_elements(depth);
      case '"':
        return read_string(nullptr);
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default:
        return number();
    }
  }

  /// A string at the reading position; its code points into *out when given.
  bool read_string(CodePoints* out) {
    skip_white();
    if (pos_ == text_.size() || text_[pos_] != '"') return false;
    ++pos_;
    while (pos_ < text_.size()) {
      // A standings file is nearly all plain ASCII: take a run of it at once.
      const std::size_t start = pos_;
      while (pos_ < text_.size() && is_plain(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      if (out) out->append(text_.begin() + start, text_.begin() + pos_);
      if (pos_ == text_.size()) break;
      const unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        ++pos_;
        return true;
      }
      char32_t point = 0;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!escape(&point)) return false;
      } else if (!utf8_character(&point)) {
        return false;
      }
      if (out) out->push_back(point);
    }
    return false;
  }

  /// The members of an object, each name handed to `member`, which reads the value.
  template <typename Member>
  bool read_members(Member member) {
    if (!take('{')) return false;
    if (take('}')) return true;
    CodePoints name;  // one buffer for every name of the object
    do {
      name.clear();
      if (!read_string(&name) || !take(':') || !member(name)) return false;
    } while (take(','));
    return take('}');
  }

  /// The elements of an array, each read by `element`.
  template <typename Element>
  bool read_elements(Element element) {
    if (!take('[')) return false;
    if (take(']')) return true;
    do {
      if (!element()) return false;
    } while (take(','));
    return take(']');
  }

 private:
  // A byte that stands for itself inside a string: ASCII, neither a control, a quote nor a
  // backslash.
  static bool is_plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

  void skip_white() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // The names of an object passed over are not kept.
  bool skip_members(int depth) {
    if (!take('{')) return false;
    if (take('}')) return true;
    do {
      if (!read_string(nullptr) || !take(':') || !skip_value(depth + 1)) return false;
    } while (take(','));
    return take('}');
  }
  bool skip_elements(int depth) {
    return read_elements([&] { return skip_value(depth + 1); });
  }

  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool digits() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    return pos_ > start;
  }
  bool next_is(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool number() {
    if (next_is('-')) ++pos_;
    if (next_is('0')) {
      ++pos_;
    } else if (!digits()) {
      return false;
    }
    if (next_is('.')) {
      ++pos_;
      if (!digits()) return false;
    }
    if (next_is('e') || next_is('E')) {
      ++pos_;
      if (next_is('+') || next_is('-')) ++pos_;
      if (!digits()) return false;
    }
    return true;
  }

  bool hex4(char32_t* value) {
    if (text_.size() - pos_ < 4) return false;
    char32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return false;
      v = v * 16 + static_cast<char32_t>(d);
    }
    *value = v;
    return true;
  }

  // After the backslash of an escape; a surrogate pair becomes its one character.
  bool escape(char32_t* point) {
    ++pos_;
    if (pos_ == text_.size()) return false;
    const char c = text_[pos_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        *point = static_cast<char32_t>(c);
        return true;
      case 'b':
        *point = '\b';
        return true;
      case 'f':
        *point = '\f';
        return true;
      case 'n':
        *point = '\n';
        return true;
      case 'r':
        *point = '\r';
        return true;
      case 't':
        *point = '\t';
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    if (!hex4(point)) return false;
    if (*point >= 0xD800 && *point < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
      const std::size_t back = pos_;
      pos_ += 2;
      char32_t low = 0;
      if (!hex4(&low)) return false;
      if (low >= 0xDC00 && low < 0xE000) {
        *point = 0x10000 + ((*point - 0xD800) << 10) + (low - 0xDC00);
      } else {
        pos_ = back;  // a lone high surrogate; the next escape is read on its own
      }
    }
    return true;
  }

  // One UTF-8 encoded character: no overlong form, no surrogate, nothing beyond U+10FFFF.
  bool utf8_character(char32_t* point) {
    const unsigned char lead = static_cast<unsigned char>(text_[pos_]);
    int more = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
      *point = lead;
      ++pos_;
      return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
      lowest = 0x80;
      *point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      lowest = 0x800;
      *point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      lowest = 0x10000;
      *point = lead & 0x07;
    } else {
      return false;
    }
    if (text_.size() - pos_ <= static_cast<std::size_t>(more)) return false;
    for (int i = 1; i <= more; ++i) {
      const unsigned char c = static_cast<unsigned char>(text_[pos_ + i]);
      if ((c & 0xC0) != 0x80) return false;
      *point = (*point << 6) | (c & 0x3F);
    }
    if (*point < lowest || *point > 0x10FFFF || (*point >= 0xD800 && *point < 0xE000)) {
      return false;
    }
    pos_ += static_cast<std::size_t>(more) + 1;
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool is_name(const CodePoints& name, std::string_view ascii) {
  return std::equal(name.begin(), name.end(), ascii.begin(), ascii.end(),
                    [](char32_t a, char b) { return a == static_cast<unsigned char>(b); });
}

// The id's bytes: each character one byte (Latin-1), or its UTF-8 form.
bool id_bytes(const CodePoints& id, bool latin1, std::string* bytes) {
  for (char32_t p : id) {
    if (latin1) {
      if (p > 0xFF) return false;
      *bytes += static_cast<char>(p);
    } else if (p >= 0xD800 && p < 0xE000) {
      return false;
    } else if (p < 0x80) {
      *bytes += static_cast<char>(p);
    } else if (p < 0x800) {
      *bytes += static_cast<char>(0xC0 | (p >> 6));
      *bytes += static_cast<char>(0x80 | (p & 0x3F));
    } else if (p < 0x10000) {
      *bytes += static_cast<char>(0xE0 | (p >> 12));
      *bytes += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
      *bytes += static_cast<char>(0x80 | (p & 0x3F));
    } else {
      *bytes += static_cast<char>(0xF0 | (p >> 18));
      *bytes += static_cast<char>(0x80 | ((p >> 12) & 0x3F));
      *bytes += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
      *bytes += static_cast<char>(0x80 | (p & 0x3F));
    }
  }
  return true;
}

// One item of "players". A name given twice among the ones read would leave in doubt which
// counts, so it makes the file unreadable.
bool read_player(JsonReader& in, std::vector<std::string>* page_ids) {
  bool has_id = false;
  bool has_latin1 = false;
  bool latin1_id = false;
  CodePoints id;
  const bool read = in.read_members([&](const CodePoints& name) {
    if (is_name(name, "page_id")) {
      if (has_id) return false;
      has_id = true;
      return in.read_string(&id);
    }
    if (is_name(name, "latin1")) {
      if (has_latin1 || !in.peek_is('[')) return false;
      has_latin1 = true;
      return in.read_elements([&] {
        if (!in.peek_is('"')) return in.skip_value(3);
        CodePoints field;
        if (!in.read_string(&field)) return false;
        latin1_id = latin1_id || is_name(field, "page_id");
        return true;
      });
    }
    return in.skip_value(3);
  });
  std::string bytes;
  if (!read || !has_id || !id_bytes(id, latin1_id, &bytes)) return false;
  page_ids->push_back(std::move(bytes));
  return true;
}

// The listing of the file at `path`, read now.
PublishedPlayers read_listing(const std::string& path) {
  platform::TextReader reader;
  if (!reader.open(path)) {
    std::error_code ec;
    const bool absent = !std::filesystem::exists(std::filesystem::path(path), ec) && !ec;
    return absent ? PublishedPlayers()
                  : PublishedPlayers(PublishedPlayers::Source::kUnreadable, {});
  }
  std::string json;
  // Room for the whole file at once (fewer bytes when carriage returns are dropped).
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), size_error);
  if (!size_error && size < (std::uintmax_t{1} << 30)) json.reserve(static_cast<std::size_t>(size));
  for (std::string_view block = reader.next_block(); !block.empty(); block = reader.next_block()) {
    json += block;
  }
  std::vector<std::string> ids;
  if (reader.failed() || !parse_published_page_ids(json, &ids)) {
    return PublishedPlayers(PublishedPlayers::Source::kUnreadable, {});
  }
  return PublishedPlayers(PublishedPlayers::Source::kRead, std::move(ids));
}

}  // namespace

PublishedPlayers::PublishedPlayers(Source source, std::vector<std::string> page_ids)
    : given_{source, std::move(page_ids)} {
  std::sort(given_.page_ids.begin(), given_.page_ids.end());
}

const PublishedPlayers::Listing& PublishedPlayers::listing() const {
  if (!file_) return given_;
  FromFile& file = *file_;
  std::call_once(file.once, [&file] {
    PublishedPlayers read = read_listing(file.path);
    file.listing = std::move(read.given_);
  });
  return file.listing;
}

bool PublishedPlayers::is_new(std::string_view page_id,
                              const platform::FileNameRules& names) const {
  const Listing& published = listing();
  const std::vector<std::string>& ids = published.page_ids;
  switch (published.source) {
    case Source::kNoFile:
      return true;
    case Source::kUnreadable:
      return false;
    case Source::kRead:
      break;
  }
  if (!names.ignores_case) return !std::binary_search(ids.begin(), ids.end(), page_id);
  return std::none_of(ids.begin(), ids.end(), [&](const std::string& id) {
    return platform::compare_ignoring_case(id, page_id) == 0;
  });
}

bool parse_published_page_ids(std::string_view json, std::vector<std::string>* page_ids) {
  page_ids->clear();
  JsonReader in(json);
  bool has_players = false;
  const bool read = in.read_members([&](const CodePoints& name) {
    if (!is_name(name, "players")) return in.skip_value(1);
    if (has_players || !in.peek_is('[')) return false;
    has_players = true;
    return in.read_elements([&] { return read_player(in, page_ids); });
  });
  if (read && has_players && in.at_end()) return true;
  page_ids->clear();
  return false;
}

PublishedPlayers read_published_players(const platform::WorkDir& dir) {
  PublishedPlayers players;
  players.file_ = std::make_shared<PublishedPlayers::FromFile>();
  players.file_->path = dir.path(platform::standings_json_name());
  return players;
}

}  // namespace rankgen
