// Fields of a CSV file as RFC 4180 has them: fields separated by commas, records ended by CR LF,
// and a field that holds a comma, a double quote, a carriage return or a line feed enclosed in
// double quotes, with each double quote inside doubled. Every other field stands as it is, so
// numbers stay numbers for a spreadsheet. Written at a pointer, as json_text.h writes.
#ifndef RANKGEN_EXPORTS_CSV_TEXT_H_
#define RANKGEN_EXPORTS_CSV_TEXT_H_

#include <cstddef>
#include <string_view>

namespace rankgen {

/// The end of a CSV record, written as it stands on every system (the file is opened with
/// platform::LineEnd::kAsWritten). The roster's texts never hold a line end, so no field does.
inline constexpr std::string_view kCsvRecordEnd = "\r\n";

/// The most put_csv_field writes for `size` bytes: each byte a doubled quote, and the quotes.
constexpr std::size_t csv_field_room(std::size_t size) { return 2 * size + 2; }

/// Writes `text` as one field (quoted only when it must be), without a separator, and returns
/// the end. REQUIRES: room for csv_field_room(text.size()).
char* put_csv_field(char* out, std::string_view text);

}  // namespace rankgen

#endif  // RANKGEN_EXPORTS_CSV_TEXT_H_
