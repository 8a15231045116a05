// UTF-8 for the files the system writes as Unicode text (the feed, the data exports). A roster's
// bytes are in whatever encoding the operator's editor used, so a writer that must give UTF-8
// first asks whether the bytes already are it; what is not is read as Latin-1 by the writer.
#ifndef PLATFORM_UTF8_H_
#define PLATFORM_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// The length of the well-formed UTF-8 sequence at the start of `s` (1 for an ASCII byte), its
/// code point in *code; 0 when none starts there: an empty text, a stray continuation byte, a
/// sequence cut short, an overlong form, a surrogate or a value past U+10FFFF.
std::size_t utf8_sequence(std::string_view s, std::uint32_t* code);

/// Appends the UTF-8 form of `code`. REQUIRES: code <= 0x10FFFF.
void append_utf8(std::string& out, std::uint32_t code);

/// The mark that some editors write at the very start of a UTF-8 file. It belongs to no line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Removes a byte order mark from the start of `first_line`, the first line of a file.
inline void drop_byte_order_mark(std::string& first_line) {
  if (first_line.starts_with(kByteOrderMark)) first_line.erase(0, kByteOrderMark.size());
}

}  // namespace platform

#endif  // PLATFORM_UTF8_H_
