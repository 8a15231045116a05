// Any bytes as a player's downloaded page, scanned and then parsed as the run does. The scanner's
// text must be tidy whatever the page holds (no white space at either end or twice in a row, no
// upper-case letter, within the capacity, a NUL after it), and every time the parser takes from
// it must be one a page can give: 1 to 3598 seconds, or no time. The first byte picks a small
// capacity, so that pages of a few hundred bytes reach the limit the run sets at a million. The
// vector and the portable way of searching must give the same text, and the same cleaning of a
// block read from a file (carriage returns dropped, cut at a Ctrl-Z) as a byte-by-byte reading.
// The page check's detailed reading must agree with the parser, and its verdict with the run's;
// the scan that notes each line's place must give the same text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_reader.h"
#include "rankgen/intake/page_check.h"
#include "rankgen/intake/page_scanner.h"
#include "rankgen/intake/page_text.h"
#include "rankgen/intake/times_parser.h"
#include "roster/capacities.h"
#include "roster/player_table.h"

namespace {

// A stage time the parser never writes, to see which ones it left alone.
constexpr std::int32_t kUntouched = -7;

bool is_white(char c) { return c == ' ' || (c >= 9 && c <= 13); }

[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s\ntext: [", what);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputs("]\n", stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // 255 stands for the run's own capacity; otherwise 0 to 254 times 8.
  const int capacity = data[0] == 255 ? roster::kPageTextCapacity : data[0] * 8;
  std::string_view page(reinterpret_cast<const char*>(data) + 1, size - 1);

  static rankgen::PageText full;  // the run's size, allocated once
  rankgen::PageText small(capacity == roster::kPageTextCapacity ? 0 : capacity);
  rankgen::PageText& text = capacity == roster::kPageTextCapacity ? full : small;
  rankgen::scan_page_source(page, text, platform::ByteSearch::kVector);
  static rankgen::PageText full_portable;
  rankgen::PageText small_portable(capacity == roster::kPageTextCapacity ? 0 : capacity);
  rankgen::PageText& portable =
      capacity == roster::kPageTextCapacity ? full_portable : small_portable;
  rankgen::scan_page_source(page, portable, platform::ByteSearch::kPortable);

  std::string_view t = text.view();
  if (portable.view() != t) fail("the portable search gives another text", t);

  // The walk that notes each line's place gives the same text, and the text of each line's end
  // never shrinks nor passes the page's own (when the page reads).
  rankgen::PageText lined(capacity == roster::kPageTextCapacity ? roster::kPageTextCapacity
                                                                : capacity);
  std::vector<int> line_ends;
  rankgen::scan_page_lines(page, lined, &line_ends);
  if (lined.view() != t) fail("the walk that notes lines gives another text", t);
  if (!std::is_sorted(line_ends.begin(), line_ends.end())) fail("a line's text shrinks", t);
  if (!t.empty() && !line_ends.empty() && line_ends.back() > static_cast<int>(t.size())) {
    fail("a line's text passes the page's", t);
  }

  std::string clean;
  for (char c : page) {
    if (c == static_cast<char>(platform::kCtrlZ)) break;
    if (c != '\r') clean += c;
  }
  for (platform::ByteSearch how :
       {platform::ByteSearch::kVector, platform::ByteSearch::kPortable}) {
    std::string block(page);
    bool ctrl_z = false;
    block.resize(platform::clean_block(block.data(), block.size(), &ctrl_z, how));
    if (block != clean) fail("a block cleaned otherwise than byte by byte", block);
    if (ctrl_z != (page.find(static_cast<char>(platform::kCtrlZ)) != std::string_view::npos)) {
      fail("a Ctrl-Z not reported", block);
    }
  }
  if (text.length() < 0 || text.length() > text.capacity()) fail("length beyond capacity", t);
  if (text.c_str()[text.length()] != '\0') fail("no NUL after the text", t);
  if (!t.empty() && (is_white(t.front()) || is_white(t.back()))) fail("white space at an end", t);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] >= 'A' && t[i] <= 'Z') fail("an upper-case letter", t);
    if (i > 0 && is_white(t[i]) && is_white(t[i - 1])) fail("two white spaces in a row", t);
  }

  roster::PlayerRecord player;
  for (roster::DifficultyBlock& block : player.difficulty) {
    block.stage_time.fill(kUntouched);
    block.total_time = kUntouched;
  }
  const int found = rankgen::parse_page_text(t, player);
  if (found < 0 || found > roster::kStageCount) fail("stage count out of range", t);
  for (const roster::DifficultyBlock& block : player.difficulty) {
    for (int s = 0; s < roster::kStageCount; ++s) {
      std::int32_t v = block.stage_time[s];
      if (s >= found) {
        if (v != kUntouched) fail("a stage not found got a time", t);
      } else if (v != roster::kNoTime && (v < 1 || v > roster::kLongestPageTime)) {
        fail("a time no page can give", t);
      }
    }
    if (found == roster::kStageCount) {
      std::int64_t sum = 0;
      for (std::int32_t v : block.stage_time) sum += v;
      if (block.total_time != sum) fail("total is not the sum", t);
    } else if (block.total_time != kUntouched) {
      fail("a failed reading set a total", t);
    }
  }

  // The detailed reading of the page check reads the same times, from places inside their rows.
  roster::PlayerRecord detailed;
  const rankgen::PageDetail detail = rankgen::read_page_details(t, detailed);
  if (detail.stages_found != found) fail("the detailed reading found other stages", t);
  for (int s = 0; s < found; ++s) {
    const rankgen::RowDetail& row = detail.rows[s];
    if (row.line_begin > row.name_begin || row.name_begin >= row.line_end ||
        row.line_end > t.size() || row.unused_begin > row.line_end) {
      fail("a row's places out of order", t);
    }
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      const rankgen::TimeDetail& time = row.times[d];
      if (time.value != player.difficulty[d].stage_time[s]) fail("the detailed time differs", t);
      if (time.source != rankgen::TimeDetail::Source::kLineEnd &&
          (time.begin <= row.name_begin || time.begin >= time.text_end ||
           time.text_end > time.end || time.end > row.line_end)) {
        fail("a time's places out of order", t);
      }
    }
  }

  // The page check on the same page gives the run's verdict and lines within the page.
  roster::PlayerTable table;
  table.records.emplace_back().page_id = "p";
  table[0].is_moderator = 1;
  rankgen::PageSource source;
  source.opened = true;
  source.text = clean;
  const rankgen::PageCheck check = rankgen::check_page(table, 0, source, text);
  if (check.reads_well != (found == roster::kStageCount)) fail("the check's verdict differs", t);
  const long lines = 1 + std::count(clean.begin(), clean.end(), '\n');
  for (const rankgen::Finding& finding : check.findings) {
    if (finding.line < 0 || finding.line > lines) fail("a finding's line beyond the page", t);
  }
  return 0;
}
