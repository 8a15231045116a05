// JSON text for the standings export. The roster's texts are bytes in whatever encoding the
// operator's editor used: a text that is valid UTF-8 becomes a JSON string of the same
// characters; any other text is read as Latin-1 (each byte the code point of its value), so that
// every byte survives and a reader can restore the bytes by encoding the string as Latin-1. The
// caller records which texts were mapped that way.
//
// Everything is written at a pointer into a buffer that the caller has made large enough (each
// function says how much it may take) and returns the end of what it wrote: a file of a thousand
// players is made of a few hundred thousand short pieces, and checking the room once per player
// instead of once per piece is most of the cost of writing them.
#ifndef RANKGEN_EXPORTS_JSON_TEXT_H_
#define RANKGEN_EXPORTS_JSON_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rankgen {

/// How put_json_string wrote a text.
enum class JsonTextForm { kUtf8, kLatin1 };

/// The most put_json_string writes for `size` bytes: each byte escaped as \u00XX, and the quotes.
constexpr std::size_t json_string_room(std::size_t size) { return 6 * size + 2; }

/// Writes `bytes` as a JSON string, quotes included: valid UTF-8 as it stands, otherwise every
/// byte from 128 on as the UTF-8 form of the code point of its value. Either way '"', '\\' and
/// the control characters below 32 are escaped (\", \\, \b, \f, \n, \r, \t, \u00XX for the
/// rest); nothing else is. Returns the end; *form says which of the two forms was written.
/// REQUIRES: room for json_string_room(bytes.size()).
char* put_json_string(char* out, std::string_view bytes, JsonTextForm* form);

/// The most put_json_int writes: "-2147483648".
inline constexpr std::size_t kJsonIntRoom = 11;

namespace json_detail {

// The two digits of 0 to 99.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline char* put_digit_pair(char* out, std::uint32_t value) {
  std::memcpy(out, kDigitPairs + 2 * value, 2);
  return out + 2;
}

char* put_large_unsigned(char* out, std::uint32_t value);

// Places, points and times are nearly all below 10000: those take no loop and no call, which
// matters at a few hundred thousand numbers a file.
inline char* put_unsigned(char* out, std::uint32_t value) {
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value < 100) return put_digit_pair(out, value);
  if (value < 1000) {
    *out = static_cast<char>('0' + value / 100);
    return put_digit_pair(out + 1, value % 100);
  }
  if (value < 10000) return put_digit_pair(put_digit_pair(out, value / 100), value % 100);
  return put_large_unsigned(out, value);
}

}  // namespace json_detail

/// Writes the decimal digits of `value`, with a minus sign when it is negative.
inline char* put_json_int(char* out, std::int32_t value) {
  if (value >= 0) return json_detail::put_unsigned(out, static_cast<std::uint32_t>(value));
  *out = '-';
  // Negated in unsigned arithmetic, so that the lowest value has its magnitude too.
  return json_detail::put_unsigned(out + 1, 0u - static_cast<std::uint32_t>(value));
}

/// Writes `text` as it stands.
inline char* put_text(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace rankgen

#endif  // RANKGEN_EXPORTS_JSON_TEXT_H_
