#include "roster/roster_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/test_dir.h"

namespace roster {
namespace {

// One whole entry of eight lines whose display name sorts like its page id.
std::string entry(const std::string& id) {
  return id + "\n" + id + "\nL\n#fff\nhttp://x/\n???\n\n-\n";
}

// The page ids of the table in table order, joined by ",".
std::string ids(const PlayerTable& table) {
  std::string out;
  for (const PlayerRecord& p : table.records) out += (out.empty() ? "" : ",") + p.page_id;
  return out;
}

struct EndCase {
  std::string text;
  std::string ids;  // the roster that results
};

TEST(RosterReader, WhereTheRosterEnds) {
  const EndCase cases[] = {
      {"", ""},
      {"-1\n", ""},
      {"-1", ""},
      {"-1\n" + entry("a"), ""},
      {entry("a") + "-1", "a"},
      {entry("a") + "-1\n\n\n", "a"},  // nothing after "-1" is read, not even an empty line
      {entry("a"), "a"},
      {entry("a") + entry("b"), "a,b"},
      // A first line that the end of the file cuts off makes no entry.
      {entry("a") + "b", "a"},
      {"b", ""},
      // Only the exact line ends it.
      {entry("-10") + entry("a"), "-10,a"},
      {"-1x\n", "-1x"},
      // Line 8 is never read as the end.
      {"a\na\nL\nc\nu\ne\nm\n-1\n" + entry("b"), "a,b"},
      // A file that ends inside an entry still gives the entry.
      {"a\n", "a"},
      {entry("a") + "b\nb\nL", "a,b"},
      {entry("a") + "b\nb\nL\nc\nu\ne\nm\n", "a,b"},
      // Carriage returns vanish; Ctrl-Z ends the file.
      {"a\r\na\r\nL\r\nc\r\nu\r\ne\r\nm\r\n-\r\n-1\r\n", "a"},
      {entry("a") + "\x1a" + entry("b"), "a"},
      {entry("a") + "-1\x1a", "a"},
      {entry("a") + "b\x1a\n" + entry("c"), "a"},
  };
  for (const EndCase& c : cases) {
    PlayerTable table;
    std::string err;
    EXPECT_TRUE(read_roster_text(c.text, &table, &err)) << c.text << err;
    EXPECT_EQ(ids(table), c.ids) << c.text;
  }
}

TEST(RosterReader, EmptyFirstLineIsTheRosterError) {
  const std::string texts[] = {
      "\n",
      "\r\n",
      "\n" + entry("a"),
      entry("a") + "\n" + entry("b"),
      entry("a") + "\n",  // a blank line after the last entry without "-1"
      entry("a") + "\n-1\n",
  };
  for (const std::string& text : texts) {
    PlayerTable table;
    std::string err;
    EXPECT_FALSE(read_roster_text(text, &table, &err)) << text;
    EXPECT_EQ(err, "Error in roster.txt") << text;
  }
}

TEST(RosterReader, FieldsKeepTheWholeLine) {
  std::string long_name(5000, 'n');
  long_name[2500] = '\0';
  std::string long_url = "http://example.org/" + std::string(3000, 'u');
  std::string text = "pid\r\n" + long_name + "\r\nLabel\r\n#FFC0CB\r\n" + long_url +
                     "\r\nme@example.org\r\nMOD since\r\nanything\r\n";
  PlayerTable table;
  std::string err;
  ASSERT_TRUE(read_roster_text(text, &table, &err)) << err;
  ASSERT_EQ(table.player_count(), 1);
  const PlayerRecord& p = table[0];
  EXPECT_EQ(p.page_id, "pid");
  EXPECT_EQ(p.display_name, long_name);
  EXPECT_EQ(p.aux_text, "Label");
  EXPECT_EQ(p.color, "#FFC0CB");
  EXPECT_EQ(p.page_url, long_url);
  EXPECT_EQ(p.email, "me@example.org");
  EXPECT_EQ(p.is_moderator, 1);
}

TEST(RosterReader, FileEndingInsideAnEntryLeavesTheMissingFieldsEmpty) {
  // The last line has no line end and keeps its last character.
  PlayerTable table;
  std::string err;
  ASSERT_TRUE(read_roster_text("pid\nName\nAux", &table, &err)) << err;
  ASSERT_EQ(table.player_count(), 1);
  const PlayerRecord& p = table[0];
  EXPECT_EQ(p.display_name, "Name");
  EXPECT_EQ(p.aux_text, "Aux");
  EXPECT_EQ(p.color, "");
  EXPECT_EQ(p.page_url, "");
  EXPECT_EQ(p.email, "");
  EXPECT_EQ(p.is_moderator, 0);
}

TEST(RosterReader, ModeratorLine) {
  const struct {
    std::string line;
    int is_moderator;
  } cases[] = {
      {"MOD ", 1},  {"MOD since 2019", 1}, {"MOD  ", 1}, {"MOD", 0},   {"mod ", 0},
      {"Mod x", 0}, {"MODx", 0},           {" MOD ", 0}, {"MOD\t", 0}, {"", 0},
  };
  for (const auto& c : cases) {
    for (const char* after : {"\n-\n", ""}) {  // also as the file's last line
      PlayerTable table;
      std::string err;
      ASSERT_TRUE(read_roster_text("p\nn\na\nc\nu\ne\n" + c.line + after, &table, &err)) << err;
      ASSERT_EQ(table.player_count(), 1) << c.line;
      EXPECT_EQ(table[0].is_moderator, c.is_moderator) << '"' << c.line << '"' << after;
    }
  }
}

TEST(RosterReader, PageIdMustBeAPlainFileName) {
  const struct {
    std::string id;
    bool accepted;
  } cases[] = {
      {"player7", true},
      {"a..b", true},
      {"-x", true},
      {"A_b-C.9", true},
      {"\xC8", true},
      {"x\xFF", true},
      {"../x", false},
      {"a b", false},
      {" -1", false},
      {"-1 ", false},
      {"a&b", false},
      {"a/b", false},
      {"a\\b", false},
      {"c:x", false},
      {".", false},
      {"..", false},
      {".hidden", false},
      {"a\tb", false},
      {"a%b", false},
      {"a\"b", false},
      {"a|b", false},
      {"a>b", false},
      {std::string("a\0b", 3), false},
      {"a\x7F", false},
  };
  for (const auto& c : cases) {
    PlayerTable table;
    std::string err;
    EXPECT_EQ(read_roster_text(entry("first") + entry(c.id), &table, &err), c.accepted) << c.id;
    if (c.accepted) {
      ASSERT_EQ(table.player_count(), 2) << c.id;
    } else {
      // The message names the entry and shows the id with control bytes made visible.
      EXPECT_NE(err.find("entry 2"), std::string::npos) << err;
      EXPECT_NE(err.find("\"" + printable(c.id) + "\""), std::string::npos) << err;
      EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
  }
}

TEST(RosterReader, HoldsAtMostAThousandPlayers) {
  std::string full;
  for (int i = 0; i < kMaxPlayers; ++i) full += entry("p" + std::to_string(i));
  PlayerTable table;
  std::string err;
  ASSERT_TRUE(read_roster_text(full, &table, &err)) << err;
  EXPECT_EQ(table.player_count(), kMaxPlayers);
  ASSERT_TRUE(read_roster_text(full + "-1\n" + entry("more"), &table, &err)) << err;
  EXPECT_EQ(table.player_count(), kMaxPlayers);
  ASSERT_TRUE(read_roster_text(full + "cut", &table, &err)) << err;  // no entry: no overflow

  EXPECT_FALSE(read_roster_text(full + entry("one_too_many"), &table, &err));
  EXPECT_NE(err.find("more than 1000"), std::string::npos) << err;
}

TEST(RosterReader, ReadsTheFileInTheWorkingDirectory) {
  std::string root = platform::fresh_test_dir();
  platform::WorkDir dir{root};
  PlayerTable table;
  std::string err;

  EXPECT_FALSE(read_roster(dir, &table, &err));
  EXPECT_NE(err.find("roster.txt"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), std::string::npos) << err;

  std::ofstream(dir.path("roster.txt"), std::ios::binary)
      << "zed\r\nZed\r\na\r\nc\r\nu\r\ne\r\nm\r\n-\r\n" + entry("amy") + "-1\r\n";
  ASSERT_TRUE(read_roster(dir, &table, &err)) << err;
  EXPECT_EQ(ids(table), "amy,zed");
  EXPECT_EQ(table[1].display_name, "Zed");
}

}  // namespace
}  // namespace roster
