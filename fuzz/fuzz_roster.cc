// Any bytes as roster.txt: either a clear refusal (one line of printable text) or a sorted table
// of plain page ids. An accepted table written out again as a roster reads back the same, field
// for field and in the same order, so no field is cut, joined with the next or moved.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "roster/roster_reader.h"

namespace {

// Begins with a byte order mark, which the reader drops: a first page id that itself begins with
// those bytes (after a mark of its own, or from a later entry) must keep them.
std::string as_roster(const roster::PlayerTable& table) {
  std::string text = "\xEF\xBB\xBF";
  for (const roster::PlayerRecord& p : table.records) {
    for (const std::string* field :
         {&p.page_id, &p.display_name, &p.aux_text, &p.color, &p.page_url, &p.email}) {
      text += *field;
      text += '\n';
    }
    text += p.is_moderator ? "MOD \n" : "\n";
    text += "unused\n";
  }
  return text + "-1\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  roster::PlayerTable table;
  std::string err;
  if (!roster::read_roster_text(text, &table, &err)) {
    if (err.empty()) std::abort();
    for (char c : err) {
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) std::abort();
    }
    return 0;
  }
  if (table.player_count() > roster::kMaxPlayers) std::abort();
  for (int i = 0; i < table.player_count(); ++i) {
    if (!roster::is_plain_page_id(table[i].page_id)) std::abort();
    if (i > 0 && roster::compare_names(table[i - 1].display_name, table[i].display_name) > 0)
      std::abort();
    for (const std::string* field : {&table[i].display_name, &table[i].aux_text, &table[i].color,
                                     &table[i].page_url, &table[i].email}) {
      if (field->find_first_of("\r\n\x1a") != std::string::npos) std::abort();
    }
  }
  roster::PlayerTable again;
  if (!roster::read_roster_text(as_roster(table), &again, &err)) std::abort();
  if (again.player_count() != table.player_count()) std::abort();
  for (int i = 0; i < table.player_count(); ++i) {
    const roster::PlayerRecord& a = table[i];
    const roster::PlayerRecord& b = again[i];
    if (a.page_id != b.page_id || a.display_name != b.display_name || a.aux_text != b.aux_text ||
        a.color != b.color || a.page_url != b.page_url || a.email != b.email ||
        a.is_moderator != b.is_moderator) {
      std::abort();
    }
  }
  return 0;
}
