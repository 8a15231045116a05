/*
 * Copies a field whole when one scan finds nothing to quote, otherwise byte by byte between
 * quotes, doubling each inner quote.
 */
#include "rankgen/exports/csv_text.h"

#include <cstring>

namespace rankgen {

char* put_csv_field(char* out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  *out++ = '"';
  for (const char c : text) {
    *out++ = c;
    if (c == '"') *out++ = '"';
  }
  *out++ = '"';
  return out;
}

}  // namespace rankgen
