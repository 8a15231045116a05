#include "rankgen/intake/page_scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/test_dir.h"

namespace rankgen {
namespace {

constexpr platform::ByteSearch kBothWays[] = {platform::ByteSearch::kVector,
                                              platform::ByteSearch::kPortable};

std::string scan(std::string_view source, int capacity = roster::kPageTextCapacity,
                 platform::ByteSearch how = platform::kDefaultByteSearch) {
  PageText text(capacity);
  scan_page_source(source, text, how);
  EXPECT_EQ(text.c_str()[text.length()], '\0');
  return std::string(text.view());
}

struct Case {
  std::string source, text;
};

TEST(ScanPage, ReducesTablesToLines) {
  const Case cases[] = {
      {"", ""},
      {"<html><p>Dam 0:53</p></html>", ""},
      {"<TABLE BORDER=1><TR><TD>Dam</TD><TD>0.53</TD></TR></TABLE>", "border=1>\ndam 0:53"},
      {"<table><tr><td>Dam</td></tr></table>", ">\ndam"},
      {"before<table><td>in</td></table>between<table><td>two</table>after", "> in > two"},
      {"<tables><td>x</table>", "s> x"},
      {"<ta\rble><td>x</table>", "> x"},
      // Only "</table>" exactly ends a table; any other tag is a break.
      {"<table><td>a</TABLE ><td>b</table>", "> a b"},
      {"<table><track><td>x<br>y<a href=\"z\">w</a></table>", ">\nx y w"},
      {"<table><tr class=odd><td>a</td></tr>\n<tr><td>b</td></tr></table>", ">\na\nb"},
      {"<table><tr>\n<td> x</table>", ">\nx"},
      // A nested table ends the text at its own end.
      {"<table><tr><td>a<table><tr><td>in</td></tr></table></td><td>lost</td></tr></table>",
       ">\na\nin"},
      {"<table>  a \t\n\v\f b  </table>", "> a b"},
      {"<table>&nbsp;x</table>", "> x"},
      {"<table><td>1&nbsp;2</table>", "> 1 2"},
      {"<table><td>1 &nbsp;2</table>", "> 1 2"},
      {"<table><td>1&NBSP;2</table>", "> 1 2"},
      {"<table&nbsp;x</table>", "&nbsp;x"},
      {"<table><td>&nb(x)sp;y</table>", "> y"},
      {"<table><td>0:53*</table>", "> 0:53"},
      {"<table><td>0:53/*</table>", "> 0:53"},
      {"<table*<td>a/b</table>", "a/b"},
      {"<table><td>1.23 1`23</table>", "> 1:23 1:23"},
      {"<table><td>Dam (PAL) 1:05</table>", "> dam 1:05"},
      {"<table><td>Dam (a<b>c) 1:05</table>", "> dam 1:05"},
      {"<table><td>Dam (PAL 1:05</td></tr><td>more</table>", ""},  // ends in the bracket
      {"<table><td>1:00</table>\0322:00", "> 1:00"},               // \032 is Ctrl-Z
      {"<table><td>1:00\0322:00</table>", ""},
      {"<table><td>\xC4Z\xE9</table>", "> \xC4z\xE9"},
      {std::string("<table><td>a\0b</table>", 22), std::string("> a\0b", 5)},
      // A page that ends inside a table (its text, a tag, a remark) was cut short: no text.
      {"<table><td>x", ""},
      {"<table><td>x<td", ""},
      {"<table><td>x</tab", ""},
      {"<table><td>x</table", ""},
      {"<table><td>x(1:05", ""},
      {"<table><td>x</table><tabl", "> x"},
      {"<table><td>x</table><table>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(scan(c.source), c.text) << c.source;
}

// What a stretch holds counts against the capacity until it is discarded, and end of input counts
// as one more read: a page reaching the capacity at any moment yields nothing.
TEST(ScanPage, GivesUpAtTheCapacity) {
  const int cap = roster::kPageTextCapacity;
  const std::string kept = "<table>ab</table>";  // keeps ">ab"
  struct Limit {
    const char* what;
    std::string below, at;
  };
  const Limit limits[] = {
      // The closing tag's "</table" is held until its ">" is read.
      {"kept text", "<table>" + std::string(cap - 9, 'x') + "</table>",
       "<table>" + std::string(cap - 8, 'x') + "</table>"},
      {"after the last table", kept + std::string(cap - 4, 'x'), kept + std::string(cap - 3, 'x')},
      {"in a tag", "<table>ab<" + std::string(cap - 5, 'x') + "></table>",
       "<table>ab<" + std::string(cap - 4, 'x') + "></table>"},
      {"in a bracket", "<table>ab(" + std::string(cap - 5, 'x') + ")</table>",
       "<table>ab(" + std::string(cap - 4, 'x') + ")</table>"},
  };
  for (const Limit& l : limits) {
    EXPECT_NE(scan(l.below), "") << l.what;
    EXPECT_EQ(scan(l.at), "") << l.what;
  }
  EXPECT_EQ(scan(limits[0].below).size(), static_cast<std::size_t>(cap - 8));
  EXPECT_EQ(scan(limits[1].below), ">ab");
}

TEST(ScanPage, ReadsThePlayersPageFile) {
  const platform::TestDir test_dir;
  const std::string& root = test_dir.root();
  std::filesystem::create_directories(root + "/lc");
  platform::write_file(root + "/lc/p7.htm", "<table><td>Dam\r\n1:05</table>");
  roster::PlayerRecord player;
  player.page_id = "p7";
  PageText text;
  scan_page(player, platform::WorkDir{root}, text);
  EXPECT_EQ(text.view(), "> dam 1:05");
  player.page_id = "absent";
  scan_page(player, platform::WorkDir{root}, text);
  EXPECT_EQ(text.view(), "");
}

TEST(ScanPage, WholePageMatchesGolden) {
  const std::string page = platform::read_file(TEST_SOURCE_DIR "/testdata/scan_mixed.htm");
  ASSERT_FALSE(page.empty());
  // The golden file ends its last line; the scanned text does not.
  platform::expect_golden(scan(page) + "\n", TEST_SOURCE_DIR "/testdata/scan_mixed.txt");
}

// The scanner read word for word: every character stored, then dropped or rewritten. The real
// one skips stretches without copying them; both must agree on every input and every capacity.
std::string literal_scan(std::string_view source, int cap, bool keep_open_table = false) {
  platform::TextReader in;
  in.open_memory(source);
  std::string t(static_cast<std::size_t>(cap) + 1, '\0');
  int len = 0;
  auto white = [](char c) { return c == ' ' || (c >= 9 && c <= 13); };
  auto lower = [](int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  bool inside = false;
  int outside_start = 0;
  for (;;) {
    if (len >= cap) return "";
    int c = in.get();
    if (c < 0) break;
    t[len++] = lower(c);
    if (!inside) {
      if (len >= 6 && t.compare(len - 6, 6, "<table") == 0) {
        len = outside_start;
        inside = true;
      }
      continue;
    }
    char s = t[len - 1];
    if (s == '<' || s == '(') {
      int start = len - 1;
      char end = s == '<' ? '>' : ')';
      for (;;) {
        if (len >= cap) return "";
        int d = in.get();
        if (d < 0) break;
        t[len++] = lower(d);
        if (d == end) break;
      }
      std::string tag = t.substr(start, len - start);
      len = start;
      if (s == '(') continue;
      if (tag.starts_with("</table>")) {
        inside = false;
        outside_start = len;
        continue;
      }
      char sep = tag.starts_with("</tr>") || tag.starts_with("<tr") ? '\n' : ' ';
      if (len == 0) continue;
      if (!white(t[len - 1])) {
        t[len++] = sep;
      } else if (t[len - 1] != '\n') {
        t[len - 1] = sep;
      }
    } else if (white(s)) {
      if (len - 1 == 0 || white(t[len - 2])) {
        --len;
      } else {
        t[len - 1] = ' ';
      }
    } else if (s == ';' && len > 6 && t.compare(len - 6, 6, "&nbsp;") == 0) {
      len -= 6;
      if (!white(t[len - 1])) t[len++] = ' ';
    } else if (s == '*') {
      --len;
      if (len > 0 && t[len - 1] == '/') --len;
    } else if (s == '.' || s == '`') {
      t[len - 1] = ':';
    }
  }
  if (!inside) len = outside_start;
  if (inside && !keep_open_table) return "";
  if (len > 0 && white(t[len - 1])) --len;
  return t.substr(0, len);
}

// Random pages built from the pieces that mean something to the scanner, plus random bytes; a
// carriage return also splits the input into blocks at random places.
TEST(ScanPage, AgreesWithTheLiteralRulesOnRandomPages) {
  std::mt19937 rng(12345);
  // Random bytes below include NUL bytes now and then.
  // clang-format off
  const char* const pieces[] = {"<table", "<TABLE border=1>", "</table>", "</TABLE >", "<tr>",
                                "</tr>", "<td>", "<", ">", "(", ")", "&nbsp;", "&NBSP;", "*",
                                "/", ".", "`", ";", " ", "\n", "\r", "\t", "Dam", "1:23", "x",
                                "Lorem Ipsum  dolor", "<td class=\"num\">", "(PAL)",
                                "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789"};
  // clang-format on
  // Long runs of plain text, where the scanner copies in bulk and must stop exactly at the
  // capacity.
  auto long_run = [&rng]() {
    std::string run(rng() % 200, 'a');
    for (char& c : run) c = "aZ 9\t"[rng() % 5];
    return run;
  };
  PageText lined;
  PageText scratch;
  std::vector<int> line_ends;
  for (int round = 0; round < 20000; ++round) {
    std::string source;
    int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) {
      unsigned r = rng() % 45;
      if (r < std::size(pieces)) {
        source += pieces[r];
      } else if (r == 42) {
        source += long_run();
      } else if (r == 44 && rng() % 20 == 0) {
        source += '\x1a';
      } else {
        source += static_cast<char>(rng() % 256);
      }
    }
    int cap = round % 2 ? roster::kPageTextCapacity
                        : 1 + static_cast<int>(rng() % (round % 4 ? 40 : 400));
    const std::string want = literal_scan(source, cap);
    std::string got;
    for (platform::ByteSearch how : kBothWays) {
      got = scan(source, cap, how);
      ASSERT_EQ(got, want) << "capacity " << cap << " way " << static_cast<int>(how) << " page "
                           << source;
    }
    if (cap == roster::kPageTextCapacity) {
      // The walk that notes each line's place gives the same text, and at each line feed what
      // the page up to it gives.
      ASSERT_EQ(scan_page_lines(source, lined, &line_ends), scan_page_source(source, scratch));
      ASSERT_EQ(lined.view(), want) << source;
      std::vector<int> expected_ends;
      for (std::size_t at = 0; at < source.size() && source[at] != '\x1a'; ++at) {
        if (source[at] != '\n') continue;
        expected_ends.push_back(
            static_cast<int>(literal_scan(source.substr(0, at + 1), cap, true).size()));
      }
      ASSERT_EQ(line_ends, expected_ends) << source;
    }
    // What the parser may rely on.
    ASSERT_LE(got.size(), static_cast<std::size_t>(cap));
    for (std::size_t i = 0; i < got.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(got[i]);
      ASSERT_FALSE(c >= 'A' && c <= 'Z') << source;
      bool white = c == ' ' || (c >= 9 && c <= 13);
      ASSERT_TRUE(!white || c == ' ' || c == '\n') << source;
      ASSERT_FALSE(white && (i == 0 || i + 1 == got.size())) << source;
      ASSERT_FALSE(white && got[i - 1] == ' ') << source;
      ASSERT_FALSE(white && got[i - 1] == '\n') << source;
    }
  }
}

// A page file is read in blocks; a piece with a meaning of its own that a block boundary cuts
// must read as if whole, in both ways of searching. The pieces also stand at every place within
// a 16-byte step of the vector search.
TEST(ScanPage, PiecesCutByABlockBoundary) {
  const platform::TestDir test_dir;
  const std::string& root = test_dir.root();
  std::filesystem::create_directories(root + "/lc");
  roster::PlayerRecord player;
  player.page_id = "cut";
  const std::size_t block = platform::TextReader::kBlockSize;
  const std::string pieces[] = {"<table",   "&nbsp;", "<td>", "</tr>", "(PAL)",
                                "</table>", "A b",    "<",    "\r\n",  "<\r\nT"};
  for (const std::string& piece : pieces) {
    for (std::size_t shift = 0; shift <= piece.size() + 17; ++shift) {
      // "<table" cut while looking for a table; the others inside one.
      std::string source = piece == "<table" ? "" : "<table><tr><td>";
      source += std::string(block - shift - source.size(), piece == "<table" ? ' ' : 'q');
      source += piece + "x<TD>1.05*</td></tr></table>";
      platform::write_file(root + "/lc/cut.htm", source);
      const std::string want = literal_scan(source, roster::kPageTextCapacity);
      for (platform::ByteSearch how : kBothWays) {
        platform::TextReader reader;
        reader.set_byte_search(how);
        ASSERT_TRUE(reader.open(root + "/lc/cut.htm"));
        PageText text;
        scan_page_reader(reader, text, how);
        ASSERT_EQ(std::string(text.view()), want)
            << piece << " at " << shift << " before the cut, way " << static_cast<int>(how);
      }
    }
  }
}

}  // namespace
}  // namespace rankgen
