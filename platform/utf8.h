// UTF-8 for the files the system writes as Unicode text (the feed, standings.json, times.csv). A
// roster's bytes are in whatever encoding the operator's editor used, so there is one rule for
// turning a text of them into UTF-8 (append_roster_text): a text that is well-formed UTF-8 stands
// as it is; any other text is read as Latin-1 (the one-byte code page of rosters from the old
// platform), every byte the character of its value. The rule takes a text whole, not byte by
// byte, so that no byte is lost: the bytes of a text read as Latin-1 come back by encoding it as
// Latin-1, which is what a reader of standings.json does where its "latin1" names the field.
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

/// True when `bytes` is well-formed UTF-8 (utf8_sequence finds a sequence at every byte). NUL
/// and an empty text are.
bool is_valid_utf8(std::string_view bytes);

/// Appends the roster text `bytes` as UTF-8 by the rule above, without escapes. True when the
/// bytes were UTF-8 already, false when they were read as Latin-1.
bool append_roster_text(std::string& out, std::string_view bytes);

/// The mark that some editors write at the very start of a UTF-8 file. It belongs to no line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Removes a byte order mark from the start of `first_line`, the first line of a file.
inline void drop_byte_order_mark(std::string& first_line) {
  if (first_line.starts_with(kByteOrderMark)) first_line.erase(0, kByteOrderMark.size());
}

}  // namespace platform

#endif  // PLATFORM_UTF8_H_
