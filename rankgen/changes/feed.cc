/*
 * Turns a run's history entries into an Atom feed and hands it to the writer entry by entry.
 * write_feed writes the feed's head, then builds each entry from its Change: the change functions
 * give title, link and summary, and hashed_urn turns the history line into the id. Text content
 * and link targets pass through append_xml_text, which both escapes them and makes them UTF-8.
 * Entries must come newest first, since the feed's own date and the numbering of equal lines rest
 * on that order.
 */
#include "rankgen/changes/feed.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "platform/file_names.h"
#include "platform/utf8.h"

namespace rankgen {
namespace {

// Takes the running hash as a parameter, so that a second pass can start from another value. The
// unsigned char matters: a signed byte above 0x7F would spread its sign into the upper bits and
// change the ids.
std::uint64_t fnv1a(std::string_view text, std::uint64_t hash) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

void element(std::string* out, std::string_view indent, std::string_view name,
             std::string_view text) {
  *out += indent;
  *out += '<';
  *out += name;
  *out += '>';
  append_xml_text(out, text);
  *out += "</";
  *out += name;
  *out += ">\n";
}

void link(std::string* out, std::string_view indent, std::string_view rel, std::string_view href,
          std::string_view type) {
  *out += indent;
  *out += "<link rel=\"";
  *out += rel;
  *out += "\" type=\"";
  *out += type;
  *out += "\" href=\"";
  append_xml_text(out, href);
  *out += "\"/>\n";
}

}  // namespace

// Two 64-bit passes make the 128 bits, the second started from the first's result. The same seed
// must give the same id in every run, or feed readers take old entries for new ones.
std::string hashed_urn(std::string_view seed) {
  std::uint64_t hi = fnv1a(seed, 0xcbf29ce484222325ULL);
  std::uint64_t lo = fnv1a(seed, hi ^ 0x9e3779b97f4a7c15ULL);
  // After the two masks the third group begins with 8 and the fourth with 8, 9, a or b.
  hi = (hi & ~0xF000ULL) | 0x8000ULL;                         // version 8: made by its own rule
  lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // the RFC's variant
  char text[64];
  std::snprintf(text, sizeof text, "urn:uuid:%08x-%04x-%04x-%04x-%012llx",
                static_cast<unsigned>(hi >> 32), static_cast<unsigned>(hi >> 16 & 0xFFFF),
                static_cast<unsigned>(hi & 0xFFFF), static_cast<unsigned>(lo >> 48),
                static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
  return text;
}

// The encoding is settled once for the whole text: the bytes C3 A9 alone are one character, but
// followed by a stray FF all three are read as Latin-1 characters. Quotes are escaped too because
// link() puts the result inside an attribute.
void append_xml_text(std::string* out, std::string_view bytes) {
  const bool utf8 = platform::is_valid_utf8(bytes);
  while (!bytes.empty()) {
    const auto b = static_cast<unsigned char>(bytes[0]);
    std::uint32_t code;
    std::size_t n = 1;
    if (b < 0x80) {
      switch (b) {
        case '&':
          *out += "&amp;";
          break;
        case '<':
          *out += "&lt;";
          break;
        case '>':
          *out += "&gt;";
          break;
        case '"':
          *out += "&quot;";
          break;
        case '\'':
          *out += "&apos;";
          break;
        case '\r':
          // A reader turns a carriage return written as it is into a line feed.
          *out += "&#13;";
          break;
        default:
          // XML 1.0 forbids these control characters even as references, so one of them would make
          // the whole feed unreadable.
          if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
            platform::append_utf8(*out, 0xFFFD);
          } else {
            *out += static_cast<char>(b);
          }
      }
    } else if (utf8 && (n = platform::utf8_sequence(bytes, &code)) != 0) {
      // Both values are well-formed UTF-8 but not characters XML 1.0 allows.
      platform::append_utf8(*out, code == 0xFFFE || code == 0xFFFF ? 0xFFFD : code);
    } else {
      // A length of 0 would remove nothing below and the loop would never end.
      n = 1;
      platform::append_utf8(*out, b);  // a Latin-1 character
    }
    bytes.remove_prefix(n);
  }
}

// Stages count from 0 here and from 1 in the page names. A new player's stage is -1, so that kind
// must return first.
std::string change_link(const Change& change) {
  if (change.kind == ChangeKind::kNewPlayer) return std::string(platform::kRosterPage);
  return platform::stage_page_file(change.stage + 1);
}

std::string change_place(const Change& change) {
  if (change.kind == ChangeKind::kNewPlayer) return "Roster";
  return std::string(roster::stage_names[static_cast<std::size_t>(change.stage)]) + " (" +
         std::string(roster::difficulty_names[static_cast<std::size_t>(change.difficulty)]) + ")";
}

std::string change_title(const Change& c) {
  std::string title = c.player + ": " + std::string(change_words(c.kind));
  if (c.kind != ChangeKind::kNewPlayer) title += ", " + change_place(c);
  return title;
}

std::string change_details(const Change& c) {
  switch (c.kind) {
    case ChangeKind::kNewPlayer:
      return "";
    case ChangeKind::kNewTime:
      return change_time_text(c.new_time);
    case ChangeKind::kBetter:
    case ChangeKind::kWorse:
      return change_time_text(c.old_time) + " to " + change_time_text(c.new_time);
    case ChangeKind::kRecord:
    case ChangeKind::kSharedRecord:
      break;
  }
  std::string text = change_time_text(c.new_time);
  if (c.kind == ChangeKind::kSharedRecord) {
    text += " (with ";
  } else if (c.previous_holders.empty()) {
    // No holders means no record stood before, even if someone had a time too slow to be one.
    return text + " (the first time)";
  } else {
    text += " (the record was " + change_time_text(c.old_record) + " by ";
  }
  for (std::size_t i = 0; i < c.previous_holders.size(); ++i) {
    if (i > 0) text += ", ";
    text += c.previous_holders[i];
  }
  return text + ")";
}

void write_feed(platform::AtomicWriter& out, const std::vector<const HistoryEntry*>& entries,
                std::string_view feed_id, std::string_view run_time, std::string_view site_page,
                const Site& site) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n";
  element(&xml, "  ", "title", site.name.empty() ? std::string_view("Changes") : site.name);
  element(&xml, "  ", "id", feed_id);
  // An empty feed has no newest entry to date it.
  element(&xml, "  ", "updated", entries.empty() ? run_time : std::string_view(entries[0]->when));
  link(&xml, "  ", "self", site_link(site, platform::kFeedPage), "application/atom+xml");
  link(&xml, "  ", "alternate", site_link(site, site_page), "text/html");
  xml += "  <author><name>";
  append_xml_text(&xml, site.name.empty() ? std::string_view("rankgen") : site.name);
  xml += "</name></author>\n";
  // Two players of one display name can make the same change in one run, which gives two equal
  // history lines; the second and later of them get their number in the id's seed so that every
  // entry keeps an id of its own. Counted from the newest, so an id stays put as older entries
  // leave the feed.
  std::unordered_map<std::string, int> seen;
  for (const HistoryEntry* e : entries) {
    const Change& c = e->change;
    std::string seed = format_history_line(e->when, c);
    // Counted under the line without its number: three equal lines get the seeds line, line plus 2
    // and line plus 3.
    const int repeat = ++seen[seed];
    if (repeat > 1) seed += "\n" + std::to_string(repeat);
    xml += "  <entry>\n";
    element(&xml, "    ", "title", change_title(c));
    element(&xml, "    ", "id", hashed_urn(seed));
    element(&xml, "    ", "updated", e->when);
    link(&xml, "    ", "alternate", site_link(site, change_link(c)), "text/html");
    // change_details gives nothing for a new player, so the summary is worded here.
    element(&xml, "    ", "summary",
            c.kind == ChangeKind::kNewPlayer ? c.player + " joins the ranking" : change_details(c));
    xml += "  </entry>\n";
    // The first write also carries the head; with no entries, head and closing tag go out together
    // at the end.
    out.write(xml);
    xml.clear();
  }
  xml += "</feed>\n";
  out.write(xml);
}

}  // namespace rankgen
