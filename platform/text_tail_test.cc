/*
 * Checks read_text_tail, which works backwards in blocks, against a plain model that splits the
 * whole text from the front. expect_tail writes a text to a file, runs both and compares their
 * results field by field. Fixed texts, seeded random ones and lines of several megabytes go
 * through it under different limits. The huge sparse file and the unreadable paths are checked
 * against values written out in the tests.
 */
#include "platform/text_tail.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/test_dir.h"

namespace platform {
namespace {

// What the tail must give, worked out the plain way: the whole text split into lines.
TextTail expected_tail(std::string text, std::size_t most_lines, std::size_t most_bytes) {
  std::erase(text, '\r');
  std::vector<std::string> all;
  std::size_t start = 0;
  // A line feed ends a line and starts none by itself: "sig\n" gives one line, while "sig\n\n"
  // gives "sig" and an empty one.
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    if (lf == std::string::npos) lf = text.size();
    all.push_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  TextTail t;
  if (all.empty()) return t;
  t.empty = false;
  t.first_line = all[0];
  if (t.first_line.size() > most_bytes) {
    t.first_line.resize(most_bytes);
    t.first_line_whole = t.whole = false;
    return t;
  }
  // Lines from index first on are kept, and first stops at 1 because all[0] is the first line.
  // With "sig", "aaa", "bb" and 4 bytes allowed, "bb" fits, "aaa" would make 5, so first stays 2.
  std::size_t held = 0, first = all.size();
  while (first > 1 && all.size() - first < most_lines &&
         held + all[first - 1].size() <= most_bytes) {
    held += all[--first].size();
  }
  t.lines.assign(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
  t.whole = first == 1;
  // When the line limit is reached as well, it takes precedence and the byte limit is not
  // reported.
  t.stopped_by_bytes = !t.whole && all.size() - first < most_lines;
  return t;
}

void expect_tail(const std::string& path, const std::string& text, std::size_t most_lines,
                 std::size_t most_bytes) {
  write_file(path, text);
  TextTail got;
  std::string err;
  ASSERT_TRUE(read_text_tail(path, most_lines, most_bytes, &got, &err)) << err;
  const TextTail want = expected_tail(text, most_lines, most_bytes);
  const std::string what = ::testing::PrintToString(text.substr(0, 60)) + " lines " +
                           std::to_string(most_lines) + " bytes " + std::to_string(most_bytes);
  EXPECT_EQ(got.first_line, want.first_line) << what;
  EXPECT_EQ(got.first_line_whole, want.first_line_whole) << what;
  EXPECT_EQ(got.empty, want.empty) << what;
  EXPECT_EQ(got.lines, want.lines) << what;
  EXPECT_EQ(got.whole, want.whole) << what;
  EXPECT_EQ(got.stopped_by_bytes, want.stopped_by_bytes) << what;
}

TEST(TextTail, GivesTheLastLinesAsAWholeReadingWould) {
  const TestDir dir;
  const std::string path = dir.path("t.txt");
  for (const std::string text :
       {"", "\n", "sig", "sig\n", "sig\n\n", "sig\na", "sig\na\n", "sig\r\na\r\n\r\nb\rc\n\x1a\n",
        "sig\n\n\n\nlast without line feed"}) {
    // 1000 bytes is more than any of these texts holds, so only the line limit can cut here.
    for (std::size_t lines : {0, 1, 2, 3, 100}) expect_tail(path, text, lines, 1000);
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) text += "ab\n\r\x1a"[rng() % 5];
    expect_tail(path, text, rng() % 8, rng() % 12);
  }
}

// Lines that span the reader's blocks, and a huge sparse file whose hole ends the kept lines.
TEST(TextTail, LongLinesAndHugeFiles) {
  const TestDir dir;
  const std::string path = dir.path("t.txt");
  // The odd 17 bytes keep the line from being a whole number of 1 MiB blocks.
  const std::string long_line(3 * 1024 * 1024 + 17, 'x');
  const std::string text = "sig\n" + long_line + "\r\nshort\n" + long_line + "y\n";
  expect_tail(path, text, 10, 16 << 20);
  // Room for the newest line (one byte longer for its "y") and "short", with one byte to spare, so
  // the older long line stops the reading.
  expect_tail(path, text, 10, long_line.size() + 7);
  expect_tail(path, text, 2, 16 << 20);

  write_file(path, "sig\nold\n");
  // Past 4 GiB, so that offsets beyond 32 bits are read; nearly all of it a hole.
  std::filesystem::resize_file(path, (std::uint64_t{1} << 32) + 5);
  {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    // The leading line feed ends the line that holds the hole. That line is far over the 1 MiB
    // allowed below, so only the two new lines are kept.
    std::fputs("\nnew 1\nnew 2\n", f);
    std::fclose(f);
  }
  TextTail got;
  std::string err;
  ASSERT_TRUE(read_text_tail(path, 5, 1 << 20, &got, &err)) << err;
  EXPECT_EQ(got.first_line, "sig");
  EXPECT_EQ(got.lines, (std::vector<std::string>{"new 1", "new 2"}));
  EXPECT_FALSE(got.whole);
  EXPECT_TRUE(got.stopped_by_bytes);
}

TEST(TextTail, WhatCannotBeRead) {
  const TestDir dir;
  TextTail got;
  std::string err;
  EXPECT_FALSE(read_text_tail(dir.path("missing"), 5, 100, &got, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(read_text_tail(dir.root(), 5, 100, &got, &err));
  write_file(dir.path("t.txt"), std::string(200, 'a') + "\nb\n");
  // A first line over the limit is no failure: the call succeeds and gives the first 100 bytes.
  ASSERT_TRUE(read_text_tail(dir.path("t.txt"), 5, 100, &got, &err)) << err;
  EXPECT_FALSE(got.first_line_whole);
  EXPECT_EQ(got.first_line, std::string(100, 'a'));
}

}  // namespace
}  // namespace platform
