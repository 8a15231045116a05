#include "roster/roster_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ascii_text.h"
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
      // Windows names files in another code page than its command interpreter (see below).
      {"\xC8", !platform::kIsWindows},
      {"x\xFF", !platform::kIsWindows},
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
      EXPECT_NE(err.find(platform::quoted(c.id)), std::string::npos) << err;
      EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
  }
}

// An entry whose display name is `name`.
std::string named_entry(const std::string& id, const std::string& name) {
  return id + "\n" + name + "\nL\n#fff\nhttp://x/\n???\n\n-\n";
}

// Two entries with one page id would fetch into, read and save the same files. The message names
// both entries by their place in the file and their display names; the table is sorted only later.
TEST(RosterReader, PageIdsNamingOneFileAreAnError) {
  const std::string roster = named_entry("zed", "Zed") + named_entry("anna", "Anna") +
                             named_entry("bo", "Bo") + named_entry("ANNA", "Anna B") +
                             named_entry("anna", "Anna C");
  PlayerTable table;
  std::string err;
  EXPECT_FALSE(read_roster_text(roster, &table, &err, platform::kPosixFileNames));
  EXPECT_EQ(err,
            "Error in roster.txt: entries 2 (\"Anna\") and 5 (\"Anna C\") have the same page id "
            "\"anna\"");
  // Where letter case does not count, "ANNA" is already the second "anna".
  EXPECT_FALSE(read_roster_text(roster, &table, &err, platform::kWindowsFileNames));
  EXPECT_EQ(err,
            "Error in roster.txt: entries 2 (\"Anna\") and 4 (\"Anna B\") have page ids \"anna\" "
            "and \"ANNA\", which differ only in letter case: on Windows they name one file");

  // Ids that merely look alike are different files.
  const std::string alike = named_entry("anna", "A") + named_entry("ANNA", "B") +
                            named_entry("anna.", "C") + named_entry("anna.x", "D") +
                            named_entry("\xC8", "E") + named_entry("\xE8", "F");
  ASSERT_TRUE(read_roster_text(alike, &table, &err, platform::kPosixFileNames)) << err;
  EXPECT_EQ(table.player_count(), 6);
  // Bytes above 127 are refused on Windows before any comparison, so leave them out there.
  const std::string alike_ascii = named_entry("anna", "A") + named_entry("anna.", "C") +
                                  named_entry("anna.x", "D") + named_entry("annb", "E");
  ASSERT_TRUE(read_roster_text(alike_ascii, &table, &err, platform::kWindowsFileNames)) << err;
  EXPECT_EQ(table.player_count(), 4);
}

TEST(RosterReader, ByteOrderMarkAtTheStartIsNotPartOfTheFirstLine) {
  const std::string bom = "\xEF\xBB\xBF";
  const EndCase cases[] = {
      {bom + entry("anna"), "anna"},
      {bom + "anna\r\nAnna\r\nL\r\nc\r\nu\r\ne\r\nm\r\n-\r\n-1\r\n", "anna"},
      {bom + "-1\n" + entry("a"), ""},
      {bom, ""},
      {bom + "a", ""},
      // Only the very first bytes of the file: a second mark, or one on a later line, is text.
      {bom + bom + entry("a"), bom + "a"},
      {entry("a") + entry(bom + "b"), "a," + bom + "b"},
      {entry(bom.substr(0, 2) + "a"), bom.substr(0, 2) + "a"},
  };
  for (const EndCase& c : cases) {
    PlayerTable table;
    std::string err;
    EXPECT_TRUE(read_roster_text(c.text, &table, &err, platform::kPosixFileNames)) << err;
    EXPECT_EQ(ids(table), c.ids) << platform::printable(c.text);
  }
  PlayerTable table;
  std::string err;
  EXPECT_FALSE(read_roster_text(bom + "\n" + entry("a"), &table, &err));
  EXPECT_EQ(err, "Error in roster.txt");
}

// Page ids that a POSIX file system holds but Windows cannot, and ids at the length that their
// files ID.htm and ID.bak allow (255 bytes a name, on both).
TEST(RosterReader, PageIdsTheFileSystemCannotHold) {
  const std::string longest(251, 'x');
  const struct {
    std::string id;
    bool on_posix, on_windows;
    std::string why;  // a part of the message, where refused
  } cases[] = {
      {"CON", true, false, "which is a device name on Windows"},
      {"con", true, false, "device name"},
      {"Con.x", true, false, "device name"},
      {"nul.htm", true, false, "device name"},
      {"AUX.", true, false, "device name"},
      {"prn", true, false, "device name"},
      {"COM0", true, false, "device name"},
      {"com9.a.b", true, false, "device name"},
      {"LPT1", true, false, "device name"},
      {"lpt9", true, false, "device name"},
      {"CONx", true, true, ""},
      {"xCON", true, true, ""},
      {"CON-1", true, true, ""},
      {"a.CON", true, true, ""},
      {"COM10", true, true, ""},
      {"COM", true, true, ""},
      {"LPTx", true, true, ""},
      {"\xC8", true, false, "which holds a byte above 127"},
      {"ab\xFF", true, false, "byte above 127"},
      {longest.substr(1), true, true, ""},
      {longest, true, true, ""},
      {longest + "x", false, false,
       "which is 252 bytes long; a page id may have at most 251, so that its files ID.htm and "
       "ID.bak fit the 255 bytes of a file name"},
      {std::string(1000, 'y'), false, false, "1000 bytes long"},
  };
  for (const auto& c : cases) {
    for (bool windows : {false, true}) {
      const platform::FileNameRules& names =
          windows ? platform::kWindowsFileNames : platform::kPosixFileNames;
      bool accepted = windows ? c.on_windows : c.on_posix;
      PlayerTable table;
      std::string err;
      EXPECT_EQ(read_roster_text(entry("first") + entry(c.id), &table, &err, names), accepted)
          << c.id << (windows ? " on Windows" : " on POSIX");
      if (accepted) continue;
      EXPECT_EQ(
          err.rfind("Error in roster.txt: entry 2 has page id " + platform::quoted(c.id) + ", ", 0),
          0u)
          << err;
      EXPECT_NE(err.find(c.why), std::string::npos) << err;
      EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
  }
  // This system's own rules are the default.
  PlayerTable table;
  std::string err;
  EXPECT_EQ(read_roster_text(entry("first") + entry("CON"), &table, &err),
            !platform::kFileNameRules.reserves_device_names);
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
  const platform::TestDir test_dir;
  const platform::WorkDir dir = test_dir.work_dir();
  PlayerTable table;
  std::string err;

  EXPECT_FALSE(read_roster(dir, &table, &err));
  EXPECT_NE(err.find("roster.txt"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), std::string::npos) << err;

  platform::write_file(dir.path("roster.txt"),
                       "zed\r\nZed\r\na\r\nc\r\nu\r\ne\r\nm\r\n-\r\n" + entry("amy") + "-1\r\n");
  ASSERT_TRUE(read_roster(dir, &table, &err)) << err;
  EXPECT_EQ(ids(table), "amy,zed");
  EXPECT_EQ(table[1].display_name, "Zed");
}

// For the check mode: every entry whose page id is at fault, in file order, each with the message
// a run gives for it and its line; the reading stops where entries can no longer be told apart.
TEST(RosterReader, FindsEveryFaultWithItsLineUpToOneThatEndsTheReading) {
  const platform::TestDir test_dir;
  const platform::WorkDir dir = test_dir.work_dir();
  PlayerTable table;
  std::vector<RosterFault> faults;
  EXPECT_FALSE(find_roster_faults(dir, &table, &faults));
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].message.rfind("Cannot read roster.txt: ", 0), 0u) << faults[0].message;
  EXPECT_EQ(faults[0].line, 0);

  const std::string roster = entry("zed") + entry("a b") + entry("amy") + entry("zed") +
                             entry(std::string(300, 'x')) + entry("bo") + "\n" + entry("c d");
  platform::write_file(dir.path("roster.txt"), roster);
  EXPECT_FALSE(find_roster_faults(dir, &table, &faults, platform::kPosixFileNames));
  EXPECT_EQ(table.player_count(), 6);  // "c d" after the blank line is not read
  std::string err;
  EXPECT_FALSE(read_roster(dir, &table, &err, platform::kPosixFileNames));
  ASSERT_EQ(faults.size(), 4u);
  EXPECT_EQ(faults[0].message, err);  // the run names the first
  EXPECT_EQ(faults[0].line, 9);
  EXPECT_EQ(faults[1].message,
            "Error in roster.txt: entries 1 (\"zed\") and 4 (\"zed\") have the same "
            "page id \"zed\"");
  EXPECT_EQ(faults[1].line, 25);
  EXPECT_EQ(faults[2].message.rfind("Error in roster.txt: entry 5 has page id \"xxx", 0), 0u)
      << faults[2].message;
  EXPECT_EQ(faults[2].line, 33);
  // The blank line: the run's message says no more, the detail says where.
  EXPECT_EQ(faults[3].message, "Error in roster.txt");
  EXPECT_EQ(faults[3].line, 49);
  EXPECT_EQ(faults[3].detail,
            "line 49 is blank where entry 7's page id belongs: every entry is eight lines");

  platform::write_file(dir.path("roster.txt"), "\xEF\xBB\xBF" + entry("zed") + entry("amy"));
  EXPECT_TRUE(find_roster_faults(dir, &table, &faults));
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(ids(table), "amy,zed");
  EXPECT_EQ(table[0].roster_line, 9);
  EXPECT_EQ(table[1].roster_line, 1);
}

}  // namespace
}  // namespace roster
