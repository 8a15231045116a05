// Any bytes as a moderator's page, searched for invalidation marks against a small table of
// players whose names come from the input too. Exactly the players named in a mark get marked:
// the result is compared with a plain search of the whole text for "<!--ZOR INVALID NAME--!>"
// tags, where the name is compared with A to Z folded to lower case and nothing else, and the
// search ends at a tag without its ">" or one longer than the scratch buffer. Carriage returns in
// the input split the reader's blocks, so tags across block boundaries are covered as well.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/text_model.h"
#include "platform/text_reader.h"
#include "rankgen/intake/invalid_marks.h"
#include "rankgen/intake/page_text.h"
#include "roster/player_table.h"

namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// The names that the page marks, found by the plain search described above.
std::vector<std::string> marked_names(const std::string& text, std::size_t capacity) {
  static const std::string head = "!--ZOR INVALID ";
  static const std::string tail = "--!>";
  std::vector<std::string> names;
  for (std::size_t pos = 0;;) {
    std::size_t lt = text.find('<', pos);
    if (lt == std::string::npos) break;
    std::size_t gt = text.find('>', lt + 1);
    if (gt == std::string::npos) break;
    std::string tag = text.substr(lt + 1, gt - lt);  // up to and including the ">"
    if (tag.size() > capacity) break;
    if (tag.size() >= head.size() + tail.size() && tag.compare(0, head.size(), head) == 0 &&
        tag.compare(tag.size() - tail.size(), tail.size(), tail) == 0) {
      names.push_back(tag.substr(head.size(), tag.size() - head.size() - tail.size()));
    }
    pos = gt + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int capacity = fdp.ConsumeIntegralInRange(0, 200);
  const int players = fdp.ConsumeIntegralInRange(0, 6);
  roster::PlayerTable table;
  for (int i = 0; i < players; ++i) {
    roster::PlayerRecord p;
    p.display_name = fdp.ConsumeRandomLengthString(16);
    table.records.push_back(p);
  }
  std::string page = fdp.ConsumeRemainingBytesAsString();
  // Names that the page is likely to hold, so that the fuzzer need not find both by chance.
  if (players > 0 && !page.empty() && page[0] == '#') {
    page = "<!--ZOR INVALID " + table[0].display_name + "--!>" + page;
  }

  rankgen::PageText scratch(capacity);
  platform::TextReader in;
  in.open_memory(page);
  std::vector<int> marked;
  rankgen::find_invalid_marks_from(in, table, scratch, &marked);
  for (int i : marked) table[i].invalidated = 1;

  std::vector<std::string> names =
      marked_names(fuzz::as_read(page), static_cast<std::size_t>(capacity));
  for (int i = 0; i < players; ++i) {
    bool expected = false;
    for (const std::string& name : names)
      expected = expected || same_name(name, table[i].display_name);
    if (table[i].invalidated != (expected ? 1 : 0)) {
      std::fprintf(stderr, "player %d \"%s\" marked %d, expected %d\n", i,
                   table[i].display_name.c_str(), table[i].invalidated, expected ? 1 : 0);
      std::abort();
    }
  }
  if (scratch.length() != 0) std::abort();

  // The check's reading of the same page finds the same marks, each at a "<" of the page, and
  // every near miss it names is no mark or one that voids nobody.
  platform::TextReader again;
  again.open_memory(page);
  const std::string read = fuzz::as_read(page);
  std::vector<int> voided(static_cast<std::size_t>(players), 0);
  for (const rankgen::MarkReading& mark : rankgen::read_marks(again, table, scratch)) {
    if (mark.offset >= read.size() || read[mark.offset] != '<') std::abort();
    if (mark.near_miss && mark.is_mark && !mark.voids.empty()) std::abort();
    for (int i : mark.voids) voided[static_cast<std::size_t>(i)] = 1;
  }
  for (int i = 0; i < players; ++i) {
    if (voided[static_cast<std::size_t>(i)] != table[i].invalidated) std::abort();
  }
  return 0;
}
