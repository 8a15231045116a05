// Moderators' invalidation marks. A moderator voids another player's times by hiding a comment
// <!--ZOR INVALID Some Player--!> in their own page; the fixed texts are exact (upper case where
// shown, single spaces, "--!>" at the end), the name is matched with compare_names. Marks only set
// `invalidated`; the run gives every invalidated player no time once all pages have been read, so
// the order of moderator and player in the table does not matter.
#ifndef RANKGEN_INTAKE_INVALID_MARKS_H_
#define RANKGEN_INTAKE_INVALID_MARKS_H_

#include <string_view>
#include <vector>

#include "platform/file_names.h"
#include "platform/text_reader.h"
#include "rankgen/intake/page_text.h"
#include "roster/player_table.h"

namespace rankgen {

/// Reads the page of player `moderator` raw, tag by tag, and sets `invalidated` on every player
/// of the table named in a mark. A page that cannot be opened marks nobody; a tag cut short by
/// the end of the page, or one that would hold more than scratch.capacity() characters, ends the
/// search (marks found before it stay). `scratch` holds one tag at a time; its text is lost.
/// REQUIRES: 0 <= moderator < table.player_count().
void apply_invalid_marks(roster::PlayerTable& table, int moderator, const platform::WorkDir& dir,
                         PageText& scratch);

/// The same search, reading the table only: the index of every player named in a mark goes into
/// *marked, in the order of the marks (a player named twice, twice). The intake runs it beside
/// other pages and sets the flags in player order.
void find_invalid_marks(const roster::PlayerTable& table, int moderator,
                        const platform::WorkDir& dir, PageText& scratch, std::vector<int>* marked);

/// The same search on what `reader` yields (tests and fuzzing).
void apply_invalid_marks_from(platform::TextReader& reader, roster::PlayerTable& table,
                              PageText& scratch);

}  // namespace rankgen

#endif  // RANKGEN_INTAKE_INVALID_MARKS_H_
