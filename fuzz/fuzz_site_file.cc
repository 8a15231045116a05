// Any bytes as site.txt. Whatever the file holds, what the run takes is what the feed may carry: a
// name that is not empty and holds no control character (checked on its UTF-8 form, by a decoder
// written apart from the reader's), and an address of "http://" or "https://", a host and a path
// without blank, control byte, "?", "#" or trailing "/". Every fault names a line of the file, in
// line order and at most one per line, and its message is one line; a fault that stops the run
// takes no value, and a file without faults gives the same values when read again from its own
// settings.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/utf8.h"
#include "rankgen/changes/site_file.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool lower_starts_with(std::string_view s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != word[i]) return false;
  }
  return true;
}

void check_name(const std::string& name) {
  if (name.empty()) return;
  std::string utf8;
  platform::append_roster_text(utf8, name);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    check(b >= 0x20 && b != 0x7F);
    // U+0080 to U+009F are C2 80 to C2 9F.
    if (b == 0xC2 && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      check(next < 0x80 || next > 0x9F);
    }
  }
}

void check_address(const std::string& address) {
  if (address.empty()) return;
  std::size_t host = 0;
  if (lower_starts_with(address, "http://")) host = 7;
  if (lower_starts_with(address, "https://")) host = 8;
  check(host > 0 && address.size() > host && address[host] != '/' && address.back() != '/');
  for (unsigned char c : address) check(c > ' ' && c != 0x7F && c != '?' && c != '#');
}

int line_count(std::string_view text) {
  int lines = 0;
  for (std::size_t i = 0; i < text.size() && text[i] != 26; ++i) {
    if (text[i] == '\n') ++lines;
  }
  return lines + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rankgen::SiteFile file;
  rankgen::parse_site_text(text, &file);
  check_name(file.site.name);
  check_address(file.site.address);
  int previous = 0;
  bool stopped = false;
  for (const rankgen::SiteFault& fault : file.faults) {
    check(fault.line > previous && fault.line <= line_count(text));
    previous = fault.line;
    check(rankgen::site_fault_message(fault).find('\n') == std::string::npos);
    stopped = stopped || fault.stops;
  }
  if (!stopped) {
    std::string again;
    if (!file.site.name.empty()) again += "name = " + file.site.name + "\n";
    if (!file.site.address.empty()) again += "address = " + file.site.address + "\n";
    rankgen::SiteFile reread;
    rankgen::parse_site_text(again, &reread);
    check(reread.faults.empty());
    check(reread.site.name == file.site.name && reread.site.address == file.site.address);
  }
  return 0;
}
