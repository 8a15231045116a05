#include "platform/text_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "platform/test_dir.h"

namespace platform {
namespace {

std::string read_all_by_bytes(TextReader& in) {
  std::string out;
  for (int c; (c = in.get()) >= 0;) out += static_cast<char>(c);
  return out;
}

std::string read_all_by_blocks(TextReader& in) {
  std::string out;
  for (std::string_view b; !(b = in.next_block()).empty();) out += b;
  return out;
}

// `content` in a file of `dir`; returns its path.
std::string temp_file(const TestDir& dir, const std::string& content) {
  std::string path = dir.path("text.txt");
  write_file(path, content);
  return path;
}

struct Case {
  std::string raw, text;
};

// Carriage returns vanish wherever they stand, a Ctrl-Z ends the text, a NUL is an ordinary byte.
const Case kCases[] = {
    {"", ""},
    {"abc", "abc"},
    {"a\r\nb\r\n", "a\nb\n"},
    {"\r\r\r", ""},
    {"a\rb\r", "ab"},
    {"ab\x1a"
     "cd",
     "ab"},
    {"\x1a", ""},
    {std::string("a\0b", 3), std::string("a\0b", 3)},
    {"x\r\x1ay\r", "x"},
};

TEST(TextReader, MemoryAndFileGiveTheSameText) {
  const TestDir test_dir;
  for (const Case& c : kCases) {
    TextReader mem;
    mem.open_memory(c.raw);
    EXPECT_EQ(read_all_by_bytes(mem), c.text) << c.raw;
    mem.open_memory(c.raw);
    EXPECT_EQ(read_all_by_blocks(mem), c.text) << c.raw;

    TextReader file;
    ASSERT_TRUE(file.open(temp_file(test_dir, c.raw)));
    EXPECT_EQ(read_all_by_bytes(file), c.text) << c.raw;
    file.close();  // Windows replaces no file that is open
    ASSERT_TRUE(file.open(temp_file(test_dir, c.raw)));
    EXPECT_EQ(read_all_by_blocks(file), c.text) << c.raw;
  }
}

TEST(TextReader, KeptCtrlZIsAnOrdinaryByte) {
  const TestDir test_dir;
  const std::string raw = "a\r\x1a\r\nb\x1a";
  TextReader mem;
  mem.keep_ctrl_z();
  mem.open_memory(raw);
  EXPECT_EQ(read_all_by_bytes(mem), "a\x1a\nb\x1a");
  TextReader file;
  file.keep_ctrl_z();
  ASSERT_TRUE(file.open(temp_file(test_dir, raw)));
  EXPECT_EQ(read_all_by_blocks(file), "a\x1a\nb\x1a");
}

TEST(TextReader, CarriageReturnsAcrossManyBlocks) {
  const TestDir test_dir;
  // Longer than several blocks, so that dropping carriage returns meets block ends.
  std::string raw, text;
  for (int i = 0; i < 200000; ++i) {
    raw += "line\r\n";
    text += "line\n";
  }
  TextReader in;
  ASSERT_TRUE(in.open(temp_file(test_dir, raw)));
  EXPECT_EQ(read_all_by_blocks(in), text);
}

// Files are cleaned of carriage returns and cut at Ctrl-Z in one pass, by 16-byte vector steps or
// byte by byte; both must give what the memory reader (which serves the text between carriage
// returns as it stands) gives, wherever the bytes fall within a step.
TEST(TextReader, BothWaysOfSearchingAgreeOnRandomFiles) {
  const TestDir test_dir;
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    std::string raw(rng() % 100, 'a');
    for (char& c : raw) c = "ab\r\n"[rng() % 4];
    if (!raw.empty() && rng() % 3 == 0) raw[rng() % raw.size()] = 26;
    if (round % 10 == 0) raw = std::string(TextReader::kBlockSize - rng() % 40, 'q') + raw;
    TextReader mem;
    mem.open_memory(raw);
    const std::string want = read_all_by_blocks(mem);
    const std::string path = temp_file(test_dir, raw);
    for (ByteSearch how : {ByteSearch::kVector, ByteSearch::kPortable}) {
      TextReader file;
      file.set_byte_search(how);
      ASSERT_TRUE(file.open(path));
      ASSERT_EQ(read_all_by_blocks(file), want) << static_cast<int>(how) << " " << raw;
    }
  }
}

TEST(TextReader, LinesKnowWhetherALineFeedEndedThem) {
  TextReader in;
  in.open_memory("one\r\n\ntwo");
  std::string line;
  bool lf = false;
  ASSERT_TRUE(in.read_line(&line, &lf));
  EXPECT_EQ(line, "one");
  EXPECT_TRUE(lf);
  ASSERT_TRUE(in.read_line(&line, &lf));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(lf);
  ASSERT_TRUE(in.read_line(&line, &lf));
  EXPECT_EQ(line, "two");
  EXPECT_FALSE(lf);
  EXPECT_FALSE(in.read_line(&line, &lf));
  EXPECT_EQ(line, "");
}

TEST(TextReader, LongLineIsReadWhole) {
  const TestDir test_dir;
  std::string raw(300000, 'x');
  TextReader in;
  ASSERT_TRUE(in.open(temp_file(test_dir, raw + "\r\nend")));
  std::string line;
  bool lf = false;
  ASSERT_TRUE(in.read_line(&line, &lf));
  EXPECT_EQ(line, raw);
}

TEST(TextReader, NamedPipeIsNotRead) {
#ifdef _WIN32
  GTEST_SKIP() << kNotOnThisSystem << "Windows has no named pipe that stands in a folder as a file";
#else
  // A named pipe would block the run.
  const TestDir test_dir;
  std::string fifo = test_dir.path("page.htm");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TextReader in;
  std::string err;
  EXPECT_FALSE(in.open(fifo, &err));
  EXPECT_EQ(err, "not a regular file");
#endif
}

TEST(TextReader, DeviceIsNotRead) {
  // A device would never end.
  TextReader in;
  std::string err;
  EXPECT_FALSE(in.open(kIsWindows ? "NUL" : "/dev/zero", &err));
  EXPECT_FALSE(err.empty());
}

TEST(TextReader, MissingFileAndDirectoryCannotBeOpened) {
  TextReader in;
  std::string err;
  EXPECT_FALSE(in.open(::testing::TempDir() + "no-such-file", &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(in.open(::testing::TempDir(), &err));
  EXPECT_EQ(in.get(), -1);
}

}  // namespace
}  // namespace platform
