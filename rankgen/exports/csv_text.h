// Fields of a CSV file as RFC 4180 has them: fields separated by commas, records ended by CR LF,
// and a field that holds a comma, a double quote, a carriage return or a line feed enclosed in
// double quotes, with each double quote inside doubled. Every other field stands as it is, so
// numbers stay numbers for a spreadsheet.
#ifndef RANKGEN_EXPORTS_CSV_TEXT_H_
#define RANKGEN_EXPORTS_CSV_TEXT_H_

#include <string>
#include <string_view>

namespace rankgen {

/// The end of a CSV record: a line feed, which the file's writer stores as CR LF
/// (platform::LineEnd::kCrLf). The roster's texts never hold a line end, so no field does.
inline constexpr char kCsvRecordEnd = '\n';

/// Appends `text` as one field (quoted only when it must be), without a separator.
void append_csv_field(std::string& out, std::string_view text);

}  // namespace rankgen

#endif  // RANKGEN_EXPORTS_CSV_TEXT_H_
