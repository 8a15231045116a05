// Moderators' invalidation marks. A moderator voids another player's times by hiding a comment
// <!--ZOR INVALID Some Player--!> in their own page; the fixed texts are exact (upper case where
// shown, single spaces, "--!>" at the end), the name is matched with compare_names. Marks only set
// `invalidated`; the run gives every invalidated player no time once all pages have been read, so
// the order of moderator and player in the table does not matter.
#ifndef RANKGEN_INTAKE_INVALID_MARKS_H_
#define RANKGEN_INTAKE_INVALID_MARKS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_names.h"
#include "platform/text_reader.h"
#include "rankgen/intake/page_text.h"
#include "roster/player_table.h"

namespace rankgen {

/// Reads the page of player `moderator` raw, tag by tag: the index of every player of the table
/// named in a mark goes into *marked, in the order of the marks (a player named twice, twice).
/// A page that cannot be opened marks nobody; a tag cut short by the end of the page, or one that
/// would hold more than scratch.capacity() characters, ends the search (marks found before it
/// stay). `scratch` holds one tag at a time; its text is lost. The table is only read: the
/// intake runs the search beside other pages and sets `invalidated` in player order.
/// REQUIRES: 0 <= moderator < table.player_count().
void find_invalid_marks(const roster::PlayerTable& table, int moderator,
                        const platform::WorkDir& dir, PageText& scratch, std::vector<int>* marked);

/// The same search on what `reader` yields (a page in memory, for tests and fuzzing).
void find_invalid_marks_from(platform::TextReader& reader, const roster::PlayerTable& table,
                             PageText& scratch, std::vector<int>* marked);

/// A comment of a page that is a mark, or that a person would take for one (the fixed words in
/// another letter case or with other spaces, an ordinary comment end "-->", spaces around the
/// name). Player numbers are indexes in the table.
struct MarkReading {
  std::size_t offset = 0;       // of the "<" in the text read
  std::string tag;              // the whole tag, "<" to ">"
  bool is_mark = false;         // the run takes it for a mark
  std::string name;             // the name the mark gives, when it is a mark
  std::vector<int> voids;       // the players the mark voids (none for a near miss that is no mark)
  bool near_miss = false;       // no mark, or a mark naming nobody that names somebody when mended
  std::string meant_name;       // the name without the spaces around it (near misses)
  std::vector<int> would_void;  // the players named so (near misses)
  std::string why;              // what differs from the fixed form (near misses)
};

/// Every mark and near miss in what `reader` yields, in page order, by the rules of
/// find_invalid_marks (which tags are read, where the search ends). Marks nobody.
std::vector<MarkReading> read_marks(platform::TextReader& reader, const roster::PlayerTable& table,
                                    PageText& scratch);

}  // namespace rankgen

#endif  // RANKGEN_INTAKE_INVALID_MARKS_H_
