// JSON text for the standings export. The roster's texts are bytes in whatever encoding the
// operator's editor used: a text that is valid UTF-8 becomes a JSON string of the same
// characters; any other text is read as Latin-1 (each byte the code point of its value), so that
// every byte survives and a reader can restore the bytes by encoding the string as Latin-1. The
// caller records which texts were mapped that way.
//
// Everything appends to a std::string, so that a document is built in large pieces and written
// to its file in one call per piece.
#ifndef RANKGEN_EXPORTS_JSON_TEXT_H_
#define RANKGEN_EXPORTS_JSON_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace rankgen {

/// How append_json_string wrote a text.
enum class JsonTextForm { kUtf8, kLatin1 };

/// Appends `bytes` as a JSON string, quotes included: valid UTF-8 as it stands, otherwise every
/// byte from 128 on as the UTF-8 form of the code point of its value. Either way '"', '\\' and
/// the control characters below 32 are escaped (\", \\, \b, \f, \n, \r, \t, \u00XX for the
/// rest); nothing else is. Returns which of the two forms was written.
JsonTextForm append_json_string(std::string& out, std::string_view bytes);

/// Appends the decimal digits of `value`.
void append_json_int(std::string& out, std::int64_t value);

}  // namespace rankgen

#endif  // RANKGEN_EXPORTS_JSON_TEXT_H_
