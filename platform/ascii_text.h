// The few text rules that every part of the system needs in the same form: ASCII letters without
// case, spaces around a field, and outside input shown in a message line. Bytes 128 to 255 are
// never letters here: a name's bytes are in whatever encoding its editor used, so only A to Z and
// a to z have a case.
#ifndef PLATFORM_ASCII_TEXT_H_
#define PLATFORM_ASCII_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// `c` with A to Z as a to z; every other byte as it is.
constexpr char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

/// `text` with A to Z as a to z.
std::string lower_ascii(std::string_view text);

/// True when `text` begins with `lower_word`, ASCII letters compared without case.
/// REQUIRES: `lower_word` holds no upper-case letter.
bool starts_with_ignoring_case(std::string_view text, std::string_view lower_word);

/// Negative, zero or positive as `a` sorts before, with or after `b`: byte by byte as unsigned
/// values with ASCII letters folded to lower case, a text before every longer one it begins.
int compare_ignoring_case(std::string_view a, std::string_view b);

/// `text` without the spaces (only " ") at its start and end.
std::string_view trim_spaces(std::string_view text);

/// `text` without the spaces and tabs at its start and end, for files that an operator edits by
/// hand, where a tab is as good as a space.
std::string_view trim_blanks(std::string_view text);

/// `text` with every byte outside printable ASCII (32 to 126) written as \xNN, so that outside
/// input stays one readable line in a message; cut after `longest` bytes of `text`, with "...".
std::string printable(std::string_view text, std::size_t longest = std::string_view::npos);

/// printable(text, longest) between double quotes.
std::string quoted(std::string_view text, std::size_t longest = std::string_view::npos);

/// Appends `text`, a page id or an address from the roster, as a link of a page holds it: bytes
/// 128 to 255 as %XX (upper-case hex), every other byte as it is. A browser then asks for the
/// roster's very bytes whatever the page's encoding: the file the run wrote, the address that
/// the fetch script fetched.
void append_link_text(std::string& out, std::string_view text);

}  // namespace platform

#endif  // PLATFORM_ASCII_TEXT_H_
