/*
 * Writes a JSON string in two steps: a scan notes high bytes and bytes to escape, which settles
 * the form, then the text is copied whole or byte by byte. UTF-8 is validated only when a high
 * byte was seen. Integers from 10000 up also end here, called from the header's inline writer.
 */
#include "rankgen/exports/json_text.h"

#include <charconv>

#include "platform/utf8.h"

namespace rankgen {
namespace {

// Writes an ASCII byte with its escape when JSON needs one.
char* put_ascii(char* out, char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char* escape = nullptr;
  switch (c) {
    case '"':
      escape = "\\\"";
      break;
    case '\\':
      escape = "\\\\";
      break;
    case '\b':
      escape = "\\b";
      break;
    case '\f':
      escape = "\\f";
      break;
    case '\n':
      escape = "\\n";
      break;
    case '\r':
      escape = "\\r";
      break;
    case '\t':
      escape = "\\t";
      break;
    default:
      break;
  }
  if (escape != nullptr) return put_text(out, std::string_view(escape, 2));
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20) {
    *out = c;
    return out + 1;
  }
  out = put_text(out, "\\u00");
  *out++ = kHex[u >> 4];
  *out++ = kHex[u & 0xF];
  return out;
}

// Must cover every byte put_ascii escapes: one left out here would be copied raw whenever nothing
// else in the text needs an escape.
bool needs_escape(unsigned char u) { return u == '"' || u == '\\' || u < 0x20; }

}  // namespace

char* put_json_string(char* out, std::string_view bytes, JsonTextForm* form) {
  // Nearly every text is printable ASCII, written as it stands: one pass finds whether it is.
  bool high = false;
  bool escaped = false;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    high |= u >= 0x80;
    escaped |= needs_escape(u);
  }
  *form = high && !platform::is_valid_utf8(bytes) ? JsonTextForm::kLatin1 : JsonTextForm::kUtf8;
  *out++ = '"';
  if (!escaped && *form == JsonTextForm::kUtf8) {
    out = put_text(out, bytes);
  } else {
    // Latin-1 comes here even with nothing to escape, as its high bytes grow: 0xF6 becomes 0xC0 |
    // 3 = 0xC3, then 0x80 | 0x36 = 0xB6.
    for (const char c : bytes) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x80) {
        out = put_ascii(out, c);
      } else if (*form == JsonTextForm::kUtf8) {
        *out++ = c;
      } else {  // the two-byte UTF-8 form of code points 128 to 255
        *out++ = static_cast<char>(0xC0 | (u >> 6));
        *out++ = static_cast<char>(0x80 | (u & 0x3F));
      }
    }
  }
  *out++ = '"';
  return out;
}

char* json_detail::put_large_unsigned(char* out, std::uint32_t value) {
  // Ten digits hold the largest value, 4294967295, so to_chars cannot run out of room and its
  // error code is not read.
  return std::to_chars(out, out + 10, value).ptr;
}

}  // namespace rankgen
