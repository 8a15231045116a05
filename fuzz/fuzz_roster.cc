// Any bytes as roster.txt: either a clear refusal or a sorted table of plain page ids.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "roster/roster_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  roster::PlayerTable table;
  std::string err;
  if (!roster::read_roster_text(text, &table, &err)) {
    if (err.empty() || err.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (table.player_count() > roster::kMaxPlayers) std::abort();
  for (int i = 0; i < table.player_count(); ++i) {
    if (!roster::is_plain_page_id(table[i].page_id)) std::abort();
    if (i > 0 && roster::compare_names(table[i - 1].display_name, table[i].display_name) > 0)
      std::abort();
  }
  return 0;
}
