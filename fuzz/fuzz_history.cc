// Any bytes as changes.txt, line by line, as a whole file, and as a name in the feed. A whole file
// read as ours (kept to a few lines and bytes, so that small inputs reach the cut) and written
// again reads back as the same lines and first-line fields, nothing cut. A line that reads as a
// change gives, written again, a line that reads as the same change (so a person's edits survive
// the next run's rewrite in meaning); a change written from any name reads back with that name
// byte for byte. Whatever the bytes, their XML text is valid UTF-8 holding no character that XML
// 1.0 forbids and no raw markup character, checked by a decoder written apart from the feed's.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/atomic_writer.h"
#include "rankgen/changes/feed.h"
#include "rankgen/changes/history.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Decodes `s` strictly; false on any malformed, overlong or surrogate sequence, or a character
// that XML 1.0 does not allow.
bool valid_xml_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = c << 6 | (t & 0x3F);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    if (c == 0xFFFE || c == 0xFFFF || c == '<' || c == '>' || c == '"' || c == '\'') return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}

// The file as the history reader takes it, and what it reads back once written.
void check_whole_file(std::string_view input) {
  constexpr rankgen::HistoryFormat kSmall{"h.txt", rankgen::kHistorySignature, "a history", 7, 200};
  const std::string path = "fuzz_history_input.txt";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr && std::fwrite(input.data(), 1, input.size(), f) == input.size());
  std::fclose(f);
  std::string messages;
  const auto sink = [&messages](std::string_view m) { messages += std::string(m) + "\n"; };
  rankgen::History first;
  rankgen::read_history(path, &first, sink, kSmall);
  if (!first.foreign) {
    check(first.lines.size() <= 7);
    platform::AtomicWriter out;
    check(out.open(path));
    rankgen::write_history(out, first, kSmall);
    check(out.commit());
    rankgen::History again;
    rankgen::read_history(
        path, &again, [](std::string_view) {}, kSmall);
    check(!again.foreign && !again.cut && again.run == first.run &&
          again.feed_id == first.feed_id && again.other_fields == first.other_fields &&
          again.lines.size() == first.lines.size());
    for (std::size_t i = 0; i < first.lines.size(); ++i) {
      check(again.lines[i].text == first.lines[i].text &&
            again.lines[i].entry == first.lines[i].entry);
    }
  }
  std::remove(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_whole_file(input);

  std::string xml;
  rankgen::append_xml_text(&xml, input);
  check(valid_xml_utf8(xml));

  rankgen::Change named;
  named.kind = rankgen::ChangeKind::kSharedRecord;
  named.player = std::string(input);
  named.stage = static_cast<int>(size % 20);
  named.difficulty = static_cast<int>(size % 3);
  named.new_time = named.old_record = static_cast<std::int32_t>(size % 1200 + 1);
  named.previous_holders = {std::string(input), ""};
  const std::string written = rankgen::format_history_line("2026-01-02T03:04:05Z", named);
  check(written.find('\n') == std::string::npos && written.find('\r') == std::string::npos);
  rankgen::HistoryEntry back;
  std::string why;
  check(rankgen::parse_history_line(written, &back, &why));
  check(back.change == named);

  std::size_t start = 0;
  while (start <= size) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = size;
    rankgen::HistoryEntry entry;
    if (rankgen::parse_history_line(input.substr(start, end - start), &entry, &why)) {
      rankgen::HistoryEntry again;
      check(rankgen::parse_history_line(rankgen::format_history_line(entry.when, entry.change),
                                        &again, &why));
      check(again.when == entry.when && again.change == entry.change);
    } else {
      check(!why.empty());
    }
    start = end + 1;
  }
  return 0;
}
