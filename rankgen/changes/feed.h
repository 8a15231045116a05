// The Atom 1.0 feed of the newest changes, html/changes.xml. Every entry keeps its id from run to
// run (a hash of its history line), carries the date and time of its run as its updated date and
// links to the page it concerns (the stage page, or the roster page for a new player): relative to
// the feed, or absolute when the site has an address, since feed readers resolve relative links
// poorly. A named site gives the feed its title and author.
//
// Names are roster bytes, and a feed is UTF-8: a name becomes UTF-8 by the one rule of
// platform/utf8.h (valid UTF-8 as it is, any other name read as Latin-1), then XML-escaped;
// control bytes that XML cannot hold and the non-characters U+FFFE and U+FFFF become U+FFFD.
#ifndef RANKGEN_CHANGES_FEED_H_
#define RANKGEN_CHANGES_FEED_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_writer.h"
#include "rankgen/changes/history.h"
#include "rankgen/changes/site_file.h"

namespace rankgen {

/// "urn:uuid:..." made from a 128-bit hash of `seed` (RFC 9562 version 8): the same seed always
/// gives the same id.
std::string hashed_urn(std::string_view seed);

/// Appends `bytes` to *out as XML character data in UTF-8, by the rules above.
void append_xml_text(std::string* out, std::string_view bytes);

/// Writes the feed of `entries` (newest first) into `out`. `feed_id` is the feed's own id;
/// `run_time` (RFC 3339) is its updated date when there is no entry, else the newest entry's;
/// `site_page` the page of the site it stands for (changes.htm, or elite.htm on a site without
/// a changes page). Without a name and address in `site` the title is "Changes", the author
/// "rankgen" and every link relative.
void write_feed(platform::AtomicWriter& out, const std::vector<const HistoryEntry*>& entries,
                std::string_view feed_id, std::string_view run_time, std::string_view site_page,
                const Site& site = {});

/// The page a change concerns, relative to html/: "stageN.htm", or "roster.htm" for a new player.
std::string change_link(const Change& change);

/// "NAME: WHAT, STAGE (DIFFICULTY)"; "NAME: new player".
std::string change_title(const Change& change);

/// "Dam (Agent)"; "Roster" for a new player.
std::string change_place(const Change& change);

/// What changed in words, without the name: "1:05 to 0:58", "0:58 (the record was 1:01 by A,
/// B)"; empty for a new player.
std::string change_details(const Change& change);

}  // namespace rankgen

#endif  // RANKGEN_CHANGES_FEED_H_
