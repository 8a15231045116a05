// The community's name and public address, from the optional file site.txt in the working
// directory: lines "key = value" (the keys name and address), comments beginning with "#", blank
// lines; the grammar is in docs/file_formats.md. The feed takes its title and author from the name
// and, given the address, makes its links absolute.
//
// The run takes a name and an address as they are written or not at all: a value it cannot take
// (an empty name, a control character in it, an address that is not an http or https address of
// a folder) stops it, and so does a file that exists but cannot be read, so that the feed never
// goes out under another name or address than the file gives. A line that gives no value (one
// that is no "key = value", an unknown key, a key given again) is skipped; the check names it.
#ifndef RANKGEN_CHANGES_SITE_FILE_H_
#define RANKGEN_CHANGES_SITE_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_names.h"

namespace rankgen {

struct Site {
  /// The community's name as written (bytes, UTF-8 by the one rule of platform/utf8.h); empty
  /// when site.txt gives none.
  std::string name;
  /// Where the files of html/ are published, "http://" or "https://" and a host, without a
  /// trailing "/"; empty when site.txt gives none.
  std::string address;
};

/// Something in site.txt the run does not take as it stands.
struct SiteFault {
  int line = 0;        // from 1; 0 for the file as a whole
  bool stops = false;  // the run stops on it; else the line is skipped
  std::string text;    // what is wrong, without the file's name
};

struct SiteFile {
  Site site;
  /// Every fault, in line order.
  std::vector<SiteFault> faults;
};

/// Reads `dir`/site.txt into *out. Without the file *out is empty and the result true. False when
/// the run must stop: the file exists but cannot be read ("Cannot read site.txt: REASON"), or a
/// value cannot be taken; *err then holds the first such fault's message.
bool read_site_file(const platform::WorkDir& dir, SiteFile* out, std::string* err);

/// The rules of read_site_file on the text of a file (carriage returns already dropped).
void parse_site_text(std::string_view text, SiteFile* out);

/// "site.txt:LINE: TEXT", or TEXT alone for a fault of the whole file.
std::string site_fault_message(const SiteFault& fault);

/// `relative` (a link relative to html/, as "stage3.htm") as the feed writes it: joined to the
/// site's address with one "/", or as it is without an address.
std::string site_link(const Site& site, std::string_view relative);

}  // namespace rankgen

#endif  // RANKGEN_CHANGES_SITE_FILE_H_
