#include "rankgen/changes/site_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/ascii_text.h"
#include "platform/messages.h"
#include "platform/text_reader.h"
#include "platform/utf8.h"

namespace rankgen {
namespace {

// REQUIRES: `lower_key` holds no upper-case letter.
bool same_key(std::string_view text, std::string_view lower_key) {
  return text.size() == lower_key.size() && platform::starts_with_ignoring_case(text, lower_key);
}

// Outside text in a message: one readable line, cut as the check cuts what it quotes.
std::string quote(std::string_view text) { return platform::quoted(text, 60); }

// Finds the first control character of `name` (C0, DEL or C1), read by the one rule that makes
// it UTF-8. XML cannot hold most of them, and none belongs in a title.
bool find_control_character(std::string_view name, std::uint32_t* code) {
  const bool utf8 = platform::is_valid_utf8(name);
  while (!name.empty()) {
    *code = static_cast<unsigned char>(name[0]);
    const std::size_t n = utf8 ? platform::utf8_sequence(name, code) : 1;
    if (*code < 0x20 || (*code >= 0x7F && *code <= 0x9F)) return true;
    name.remove_prefix(n);
  }
  return false;
}

// "http://" or "https://" (in any case), a host, and a path without blanks, controls, query or
// fragment: the address of the folder the site is published in, which the links are joined to.
bool is_folder_address(std::string_view address) {
  const std::size_t colon = address.find("://");
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = address.substr(0, colon);
  if (!same_key(scheme, "http") && !same_key(scheme, "https")) return false;
  const std::string_view rest = address.substr(colon + 3);
  if (rest.empty() || rest.front() == '/') return false;
  for (unsigned char c : rest) {
    if (c <= ' ' || c == 0x7F || c == '?' || c == '#') return false;
  }
  return true;
}

class Parser {
 public:
  explicit Parser(SiteFile* out) : out_(out) {}

  void line(int number, std::string_view text) {
    const std::string_view content = platform::trim_blanks(text);
    if (content.empty() || content.front() == '#') return;
    const std::size_t eq = content.find('=');
    const std::string_view key = platform::trim_blanks(content.substr(0, eq));
    if (eq == std::string_view::npos || key.empty()) {
      skip(number, quote(content) +
                       " is no setting: a line is \"key = value\", a comment begins with \"#\"");
      return;
    }
    const std::string_view value = platform::trim_blanks(content.substr(eq + 1));
    if (same_key(key, "name")) {
      if (given_again(number, "name", &name_line_)) return;
      take_name(number, value);
    } else if (same_key(key, "address")) {
      if (given_again(number, "address", &address_line_)) return;
      take_address(number, value);
    } else {
      skip(number, "unknown key " + quote(key) + ": the keys are name and address");
    }
  }

 private:
  void skip(int number, std::string text) {
    out_->faults.push_back(SiteFault{number, false, std::move(text) + "; the line is skipped"});
  }
  void refuse(int number, std::string text) {
    out_->faults.push_back(SiteFault{number, true, std::move(text)});
  }
  // The first line of a key holds; a later one is skipped, so that the file reads the same
  // whichever of them an editor shows.
  bool given_again(int number, std::string_view key, int* first) {
    if (*first == 0) {
      *first = number;
      return false;
    }
    skip(number, std::string(key) + " given again (first at line " + std::to_string(*first) + ")");
    return true;
  }
  void take_name(int number, std::string_view value) {
    if (value.empty()) return refuse(number, "the name is empty");
    if (std::uint32_t code; find_control_character(value, &code)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
      std::string text =
          std::string("the name holds the control character ") + hex + ", which a feed cannot show";
      if (!platform::is_valid_utf8(value)) {
        text += " (the name is not UTF-8 and is read as Latin-1: save site.txt as UTF-8)";
      }
      return refuse(number, text);
    }
    out_->site.name = value;
  }
  void take_address(int number, std::string_view value) {
    if (!is_folder_address(value)) {
      return refuse(number, "the address " + quote(value) +
                                " is no http or https address of a folder, such as "
                                "\"https://example.org/ranking/\"");
    }
    while (value.ends_with('/')) value.remove_suffix(1);
    out_->site.address = value;
  }

  SiteFile* out_;
  int name_line_ = 0;
  int address_line_ = 0;
};

void parse(platform::TextReader& reader, SiteFile* out) {
  Parser parser(out);
  std::string text;
  bool ended_by_line_feed = false;
  for (int number = 1; reader.read_line(&text, &ended_by_line_feed); ++number) {
    if (number == 1) platform::drop_byte_order_mark(text);
    parser.line(number, text);
  }
}

}  // namespace

void parse_site_text(std::string_view text, SiteFile* out) {
  *out = SiteFile();
  platform::TextReader reader;
  reader.open_memory(text);
  parse(reader, out);
}

bool read_site_file(const platform::WorkDir& dir, SiteFile* out, std::string* err) {
  *out = SiteFile();
  const std::string path = dir.path(platform::kSiteFile);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(path), ec) && !ec) return true;
  platform::TextReader reader;
  std::string why;
  if (reader.open(path, &why)) {
    parse(reader, out);
    if (!reader.failed()) {
      for (const SiteFault& fault : out->faults) {
        if (!fault.stops) continue;
        *err = site_fault_message(fault);
        return false;
      }
      return true;
    }
    why = platform::kReadError;
  }
  // What was read before a read error is not trusted: the name and address may be cut short.
  *out = SiteFile();
  out->faults.push_back(SiteFault{0, true, platform::cannot("read", platform::kSiteFile, why)});
  *err = out->faults.back().text;
  return false;
}

std::string site_fault_message(const SiteFault& fault) {
  if (fault.line == 0) return fault.text;
  return std::string(platform::kSiteFile) + ":" + std::to_string(fault.line) + ": " + fault.text;
}

std::string site_link(const Site& site, std::string_view relative) {
  if (site.address.empty()) return std::string(relative);
  return site.address + "/" + std::string(relative);
}

}  // namespace rankgen
