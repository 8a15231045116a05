/*
 * Folds, compares, trims and escapes text byte by byte, whatever the locale or encoding. Both
 * comparisons that ignore case go through the header's one-character lower_ascii, so they agree on
 * what a letter is. The trimming functions return views into the caller's bytes, which must
 * outlive the result.
 */
#include "platform/ascii_text.h"

#include <cstdio>

namespace platform {

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_ascii(c);
  return out;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view lower_word) {
  // Keeps the loop from indexing past the end of a shorter text; an empty word matches every text.
  if (text.size() < lower_word.size()) return false;
  for (std::size_t i = 0; i < lower_word.size(); ++i) {
    if (lower_ascii(text[i]) != lower_word[i]) return false;
  }
  return true;
}

int compare_ignoring_case(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Where char is signed, byte 0xE9 would count as -23 without the casts and sort before "z"
    // (122), not after it as 233.
    const int d = static_cast<unsigned char>(lower_ascii(a[i])) -
                  static_cast<unsigned char>(lower_ascii(b[i]));
    if (d != 0) return d;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string_view trim_spaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view trim_blanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string printable(std::string_view text, std::size_t longest) {
  std::string out;
  const std::string_view shown = text.substr(0, longest);
  out.reserve(shown.size());
  for (char c : shown) {
    const auto u = static_cast<unsigned char>(c);
    // A backslash passes unchanged, so the output cannot be turned back into the bytes without
    // ambiguity.
    if (u >= 32 && u < 127) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  if (shown.size() < text.size()) out += "...";
  return out;
}

void append_link_text(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 128) {
      out += c;
    } else {
      out += '%';
      // The upper four bits, then the lower: 0xE9 gives "E" and "9", so "%E9".
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
}

std::string quoted(std::string_view text, std::size_t longest) {
  return '"' + printable(text, longest) + '"';
}

}  // namespace platform
