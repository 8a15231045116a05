/*
 * Decodes, checks and encodes UTF-8. utf8_sequence does the checking for one sequence at the front
 * of a string, and is_valid_utf8 steps on by the lengths it returns. append_roster_text copies
 * valid text as it is and otherwise encodes each byte as a code of its own.
 */
#include "platform/utf8.h"

#include "platform/requires.h"

namespace platform {

std::size_t utf8_sequence(std::string_view s, std::uint32_t* code) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t n;
  std::uint32_t c, least;
  if (b0 < 0x80) {
    *code = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, c = b0 & 0x1F, least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, c = b0 & 0x0F, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    c = c << 6 | (b & 0x3F);
  }
  // least refuses forms longer than needed: E0 80 AF decodes to 0x2F, below 0x800. Surrogates are
  // refused too, and *code stays untouched.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *code = c;
  return n;
}

void append_utf8(std::string& out, std::uint32_t code) {
  RANKGEN_REQUIRES(code <= 0x10FFFF);
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool is_valid_utf8(std::string_view bytes) {
  std::uint32_t code;
  for (std::size_t n; !bytes.empty(); bytes.remove_prefix(n)) {
    if ((n = utf8_sequence(bytes, &code)) == 0) return false;
  }
  return true;
}

bool append_roster_text(std::string& out, std::string_view bytes) {
  if (is_valid_utf8(bytes)) {
    out.append(bytes);
    return true;
  }
  // One bad sequence makes every byte a code from 0 to 255, so a lone E9 becomes C3 A9. The cast
  // keeps a negative char from turning into a huge code.
  for (const char c : bytes) append_utf8(out, static_cast<unsigned char>(c));
  return false;
}

}  // namespace platform
