// The page tag scanner: reduces a player's downloaded HTML page to the plain table text that the
// times parser reads. Only text inside tables survives; every table row becomes one line, the
// cells of a row are separated by single spaces, letters A to Z become lower case, "&nbsp;" is a
// space, asterisks (and a "/" right before one) and bracketed remarks vanish, and "." and "`"
// become ":" so that 1.23 reads like 1:23. The text has no white space at either end and never
// two white space characters in a row.
//
// The page is read once, front to back, in large blocks, into the PageText the caller owns. What
// the scan holds at any moment (the text kept so far plus the tag, bracketed remark or stretch
// before the next table being read) counts against the PageText's capacity; a page that reaches
// it yields the empty text. A page that ends inside a table (in its text, a tag or a bracketed
// remark) was cut short and yields the empty text too; a page whose tables are all closed reads
// as if that rule did not exist. Any byte sequence yields some text.
#ifndef RANKGEN_INTAKE_PAGE_SCANNER_H_
#define RANKGEN_INTAKE_PAGE_SCANNER_H_

#include <string_view>
#include <vector>

#include "platform/byte_search.h"
#include "platform/file_names.h"
#include "platform/text_reader.h"
#include "rankgen/intake/page_text.h"
#include "roster/player_table.h"

namespace rankgen {

/// How a scan ended, for a caller that says why a page gave no text.
enum class ScanEnd {
  kComplete,     // outside every table: the text is the page's
  kInsideTable,  // the page ends inside a table, a download cut short: the text is empty
  kGivenUp,      // the page cannot be opened or read, or reaches the capacity: the text is empty
};

/// Scans the player's page `dir`/lc/ID.htm into *text. A page that cannot be opened or read, that
/// reaches the capacity or that ends inside a table leaves the empty text; there is no message.
ScanEnd scan_page(const roster::PlayerRecord& player, const platform::WorkDir& dir, PageText& text);

/// Scans the page source `source` (read with the rules of every text file: carriage returns
/// dropped, a Ctrl-Z byte ends it) into *text. For tests and fuzzing, which also pick the way
/// of searching (both ways give the same text).
ScanEnd scan_page_source(std::string_view source, PageText& text,
                         platform::ByteSearch how = platform::kDefaultByteSearch);

/// Scans what `reader` yields up to its end into *text; a read error leaves the empty text.
ScanEnd scan_page_reader(platform::TextReader& reader, PageText& text,
                         platform::ByteSearch how = platform::kDefaultByteSearch);

/// Scans `source` as scan_page_source does and tells, in the same walk, where in the file each
/// character of the text comes from: (*line_ends)[L] is the length of the text that the source up
/// to and including its (L+1)-th line feed gives, the text of a table still open there kept. The
/// text of every such prefix is a prefix of the page's text (when the page reads).
ScanEnd scan_page_lines(std::string_view source, PageText& text, std::vector<int>* line_ends);

/// The line (from 1) of the page source whose characters give the character at `offset` of the
/// text that scan_page_lines gave with `line_ends`.
int line_of_text_offset(const std::vector<int>& line_ends, std::size_t offset);

}  // namespace rankgen

#endif  // RANKGEN_INTAKE_PAGE_SCANNER_H_
