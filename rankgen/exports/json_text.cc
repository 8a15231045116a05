#include "rankgen/exports/json_text.h"

#include <charconv>

#include "platform/utf8.h"

namespace rankgen {
namespace {

// Appends an ASCII byte with its escape when JSON needs one.
void append_ascii(std::string& out, char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20) {
    out += "\\u00";
    out += kHex[u >> 4];
    out += kHex[u & 0xF];
  } else {
    out += c;
  }
}

// Appends the UTF-8 form of the code point of byte `c`'s value.
void append_latin1(std::string& out, char c) {
  platform::append_utf8(out, static_cast<unsigned char>(c));
}

bool needs_escape(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

}  // namespace

JsonTextForm append_json_string(std::string& out, std::string_view bytes) {
  const JsonTextForm form =
      platform::is_valid_utf8(bytes) ? JsonTextForm::kUtf8 : JsonTextForm::kLatin1;
  out += '"';
  std::size_t plain = 0;  // start of the run of bytes copied as they are
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 && form == JsonTextForm::kUtf8) continue;
    if (u < 0x80 && !needs_escape(c)) continue;
    out.append(bytes.substr(plain, i - plain));
    if (u >= 0x80) {
      append_latin1(out, c);
    } else {
      append_ascii(out, c);
    }
    plain = i + 1;
  }
  out.append(bytes.substr(plain));
  out += '"';
  return form;
}

void append_json_int(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

}  // namespace rankgen
