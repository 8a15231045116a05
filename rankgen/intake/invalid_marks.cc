#include "rankgen/intake/invalid_marks.h"

#include <algorithm>
#include <cstring>

namespace rankgen {
namespace {

constexpr std::string_view kMarkStart = "!--ZOR ";
constexpr std::string_view kMarkWord = "INVALID ";
constexpr std::string_view kMarkEnd = "--!>";

// `tag` is the text after a "<" up to and including its ">"; every player it names goes into
// *marked.
void find_mark(std::string_view tag, const roster::PlayerTable& table, std::vector<int>* marked) {
  if (!tag.starts_with(kMarkStart) || !tag.ends_with(kMarkEnd)) return;
  // The two fixed texts cannot overlap (the start ends in a space, the end holds none), so a tag
  // that has both is long enough for this cut.
  std::string_view body =
      tag.substr(kMarkStart.size(), tag.size() - kMarkStart.size() - kMarkEnd.size());
  if (!body.starts_with(kMarkWord)) return;
  std::string_view name = body.substr(kMarkWord.size());
  for (int i = 0; i < table.player_count(); ++i) {
    if (roster::compare_names(name, table[i].display_name) == 0) marked->push_back(i);
  }
}

}  // namespace

namespace {

void find_invalid_marks_from(platform::TextReader& reader, const roster::PlayerTable& table,
                             PageText& scratch, std::vector<int>* marked) {
  char* tag = scratch.buffer();
  const std::size_t capacity = static_cast<std::size_t>(scratch.capacity());
  std::size_t tag_length = 0;
  bool in_tag = false;
  for (std::string_view block = reader.next_block(); !block.empty(); block = reader.next_block()) {
    while (!block.empty()) {
      if (!in_tag) {
        const void* lt = std::memchr(block.data(), '<', block.size());
        if (lt == nullptr) break;
        block.remove_prefix(static_cast<std::size_t>(static_cast<const char*>(lt) - block.data()) +
                            1);
        in_tag = true;
        tag_length = 0;
        continue;
      }
      // The tag text may not grow past the capacity: a tag that needs more ends the search.
      std::size_t limit = std::min(block.size(), capacity - tag_length);
      if (limit == 0) {
        scratch.clear();
        return;
      }
      const void* gt = std::memchr(block.data(), '>', limit);
      std::size_t take =
          gt ? static_cast<std::size_t>(static_cast<const char*>(gt) - block.data()) + 1 : limit;
      std::memcpy(tag + tag_length, block.data(), take);
      tag_length += take;
      block.remove_prefix(take);
      if (gt != nullptr) {
        find_mark(std::string_view(tag, tag_length), table, marked);
        in_tag = false;
      }
    }
  }
  // A tag cut short by the end of the page is not examined.
  scratch.clear();
}

}  // namespace

void find_invalid_marks(const roster::PlayerTable& table, int moderator,
                        const platform::WorkDir& dir, PageText& scratch, std::vector<int>* marked) {
  platform::TextReader reader;
  if (!reader.open(dir.path(platform::player_page_name(table[moderator].page_id)))) return;
  find_invalid_marks_from(reader, table, scratch, marked);
}

void apply_invalid_marks_from(platform::TextReader& reader, roster::PlayerTable& table,
                              PageText& scratch) {
  std::vector<int> marked;
  find_invalid_marks_from(reader, table, scratch, &marked);
  for (int i : marked) table[i].invalidated = 1;
}

void apply_invalid_marks(roster::PlayerTable& table, int moderator, const platform::WorkDir& dir,
                         PageText& scratch) {
  std::vector<int> marked;
  find_invalid_marks(table, moderator, dir, scratch, &marked);
  for (int i : marked) table[i].invalidated = 1;
}

}  // namespace rankgen
