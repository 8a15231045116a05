// Any bytes as html/standings.json, read for the players the site has shown. The reading never
// fails otherwise than by saying the file is unreadable, and then it lists nobody. What it reads
// must be JSON in the strict sense: a readable text with its closing "}" taken away never reads.
// And the ids it finds come back unchanged from a file of the run's own form that lists them, each
// byte written as a \u escape under "latin1" or, for ids that are UTF-8, as the bytes themselves.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "rankgen/intake/published_players.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

bool is_utf8_without_controls(std::string_view id) {
  std::vector<std::string> back;
  const std::string probe = "{\"players\":[{\"page_id\":\"" + std::string(id) + "\"}]}";
  return rankgen::parse_published_page_ids(probe, &back) && back.size() == 1 && back[0] == id;
}

std::string listing(const std::vector<std::string>& ids) {
  static const char kHex[] = "0123456789abcdef";
  std::string json = "{\"format\":\"rankgen standings\",\"players\":[\n";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string& id = ids[i];
    if (i > 0) json += ",\n";
    json += "{\"page_id\":\"";
    const bool raw = id.find_first_of("\"\\") == std::string::npos && is_utf8_without_controls(id);
    for (unsigned char c : id) {
      if (raw) {
        json += static_cast<char>(c);
        continue;
      }
      json += "\\u00";
      json += kHex[c >> 4];
      json += kHex[c & 15];
    }
    json += raw ? "\",\"latin1\":[]}" : "\",\"latin1\":[\"name\",\"page_id\"]}";
  }
  return json + "],\"records\":[]}\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> ids = {"stale"};
  const bool readable = rankgen::parse_published_page_ids(json, &ids);
  if (!readable) {
    if (!ids.empty()) fail("an unreadable file lists players");
    return 0;
  }
  std::size_t end = json.find_last_not_of(" \t\r\n");
  if (end == std::string_view::npos || json[end] != '}') fail("read text that is no object");
  std::vector<std::string> cut;
  if (rankgen::parse_published_page_ids(json.substr(0, end), &cut)) fail("read an unclosed object");
  std::vector<std::string> back;
  if (!rankgen::parse_published_page_ids(listing(ids), &back)) fail("own listing unreadable");
  if (back != ids) fail("own listing read differently");
  return 0;
}
