#include "rankgen/exports/json_text.h"

#include <charconv>

namespace rankgen {
namespace {

// The length of the UTF-8 sequence that starts at bytes[i], or 0 when none starts there. The
// ranges of the second byte rule out overlong forms, surrogates and code points past U+10FFFF.
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() - i < length) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return length;
}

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
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x80) {
    out += c;
    return;
  }
  out += static_cast<char>(0xC0 | (u >> 6));
  out += static_cast<char>(0x80 | (u & 0x3F));
}

bool needs_escape(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = utf8_sequence_length(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

JsonTextForm append_json_string(std::string& out, std::string_view bytes) {
  const JsonTextForm form = is_valid_utf8(bytes) ? JsonTextForm::kUtf8 : JsonTextForm::kLatin1;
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

JsonTextForm append_as_utf8(std::string& out, std::string_view bytes) {
  if (is_valid_utf8(bytes)) {
    out.append(bytes);
    return JsonTextForm::kUtf8;
  }
  for (char c : bytes) append_latin1(out, c);
  return JsonTextForm::kLatin1;
}

void append_json_int(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace rankgen
