#include "rankgen/intake/invalid_marks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ascii_text.h"

namespace rankgen {
namespace {

constexpr std::string_view kMarkStart = "!--ZOR ";
constexpr std::string_view kMarkWord = "INVALID ";
constexpr std::string_view kMarkEnd = "--!>";

// The name that `tag` (the text after a "<" up to and including its ">") gives as a mark; false
// when the tag is no mark.
bool mark_name(std::string_view tag, std::string_view* name) {
  if (!tag.starts_with(kMarkStart) || !tag.ends_with(kMarkEnd)) return false;
  // The two fixed texts cannot overlap (the start ends in a space, the end holds none), so a tag
  // that has both is long enough for this cut.
  std::string_view body =
      tag.substr(kMarkStart.size(), tag.size() - kMarkStart.size() - kMarkEnd.size());
  if (!body.starts_with(kMarkWord)) return false;
  *name = body.substr(kMarkWord.size());
  return true;
}

// Calls visit(tag, offset) for every complete tag of what `reader` yields: the text after its "<"
// up to and including its ">", and the offset of the "<" in the text. A tag that would hold more
// than scratch.capacity() characters ends the search; one cut short by the end is not visited.
template <class Visit>
void visit_tags(platform::TextReader& reader, PageText& scratch, Visit visit) {
  char* tag = scratch.buffer();
  const std::size_t capacity = static_cast<std::size_t>(scratch.capacity());
  std::size_t tag_length = 0;
  std::size_t tag_offset = 0;
  std::size_t block_offset = 0;
  bool in_tag = false;
  for (std::string_view block = reader.next_block(); !block.empty(); block = reader.next_block()) {
    const std::size_t block_size = block.size();
    while (!block.empty()) {
      if (!in_tag) {
        const void* lt = std::memchr(block.data(), '<', block.size());
        if (lt == nullptr) break;
        const std::size_t at =
            static_cast<std::size_t>(static_cast<const char*>(lt) - block.data());
        tag_offset = block_offset + (block_size - block.size()) + at;
        block.remove_prefix(at + 1);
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
        visit(std::string_view(tag, tag_length), tag_offset);
        in_tag = false;
      }
    }
    block_offset += block_size;
  }
  // A tag cut short by the end of the page is not examined.
  scratch.clear();
}

std::vector<int> players_named(std::string_view name, const roster::PlayerTable& table) {
  std::vector<int> named;
  for (int i = 0; i < table.player_count(); ++i) {
    if (roster::compare_names(name, table[i].display_name) == 0) named.push_back(i);
  }
  return named;
}

// Skips `word` at the front of `text`, letter case ignored; false when it is not there.
bool skip_word_any_case(std::string_view& text, std::string_view word) {
  if (!platform::starts_with_ignoring_case(text, word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// A comment that a person would read as a mark: "!--", the words ZOR and INVALID in any case with
// any spaces around them, a name, and an end made of "-" and "!" before the ">". Gives the name
// without the spaces around it; false for any other tag.
bool loose_mark_name(std::string_view tag, std::string_view* name) {
  if (!tag.starts_with("!--") || !tag.ends_with(">")) return false;
  std::string_view rest = tag.substr(3, tag.size() - 4);
  rest = platform::trim_spaces(rest);
  if (!skip_word_any_case(rest, "zor")) return false;
  rest = platform::trim_spaces(rest);
  if (!skip_word_any_case(rest, "invalid")) return false;
  while (!rest.empty() && (rest.back() == '-' || rest.back() == '!')) rest.remove_suffix(1);
  *name = platform::trim_spaces(rest);
  return !name->empty();
}

// Why a tag that reads as a mark to a person is none, or names nobody, in words for the operator.
std::string near_miss_reason(std::string_view tag, std::string_view exact_name) {
  std::string why;
  auto add = [&why](std::string_view reason) {
    if (!why.empty()) why += "; ";
    why += reason;
  };
  const bool exact_start = tag.starts_with(std::string(kMarkStart) + std::string(kMarkWord));
  if (!exact_start) add("a mark begins exactly \"<!--ZOR INVALID \" (capitals, single spaces)");
  if (!tag.ends_with(kMarkEnd)) {
    add(tag.ends_with("-->") ? "it ends with \"-->\", a mark with \"--!>\""
                             : "a mark ends with \"--!>\"");
  }
  if (exact_start && tag.ends_with(kMarkEnd) && platform::trim_spaces(exact_name) != exact_name) {
    add("the spaces around the name are part of it");
  }
  return why;
}

}  // namespace

std::vector<MarkReading> read_marks(platform::TextReader& reader, const roster::PlayerTable& table,
                                    PageText& scratch) {
  std::vector<MarkReading> marks;
  visit_tags(reader, scratch, [&](std::string_view tag, std::size_t offset) {
    std::string_view exact;
    const bool is_mark = mark_name(tag, &exact);
    std::string_view meant;
    const bool looks_like_mark = loose_mark_name(tag, &meant);
    if (!is_mark && !looks_like_mark) return;
    MarkReading mark;
    mark.offset = offset;
    mark.tag = "<" + std::string(tag);
    mark.is_mark = is_mark;
    if (is_mark) {
      mark.name = exact;
      mark.voids = players_named(exact, table);
    }
    if (looks_like_mark && (!is_mark || (mark.voids.empty() && meant != exact))) {
      mark.near_miss = true;
      mark.meant_name = meant;
      mark.would_void = players_named(meant, table);
      mark.why = near_miss_reason(tag, exact);
    }
    marks.push_back(std::move(mark));
  });
  return marks;
}

void find_invalid_marks_from(platform::TextReader& reader, const roster::PlayerTable& table,
                             PageText& scratch, std::vector<int>* marked) {
  visit_tags(reader, scratch, [&](std::string_view tag, std::size_t) {
    std::string_view name;
    if (!mark_name(tag, &name)) return;
    for (int i : players_named(name, table)) marked->push_back(i);
  });
}

void find_invalid_marks(const roster::PlayerTable& table, int moderator,
                        const platform::WorkDir& dir, PageText& scratch, std::vector<int>* marked) {
  platform::TextReader reader;
  if (!reader.open(dir.path(platform::player_page_name(table[moderator].page_id)))) return;
  find_invalid_marks_from(reader, table, scratch, marked);
}

}  // namespace rankgen
