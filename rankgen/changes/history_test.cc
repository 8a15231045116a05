/*
 * Checks that changes survive the trip to a text line and back, and that a history file survives
 * being read, extended and written again. Tests of single lines call the formatter and the parser
 * directly. The file tests go through a fixture that owns a path in a test directory, collects the
 * messages of a read in one string and commits what is written. They mostly put hand-made text at
 * that path, read it, compare messages and lines, and then write it back to see what the next run
 * would find. Messages are largely compared whole, so a change of wording breaks these tests.
 */
#include "rankgen/changes/history.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/test_dir.h"

namespace rankgen {
namespace {

constexpr char kWhen[] = "2026-12-23T15:20:31+01:00";

// Gives a change with awkward values in its fields: a name with a tab, a backslash, a control byte
// and a byte above 0x7F, no old time, a new time past an hour, and a holder whose name contains a
// line feed. An unescaped tab would split the field and an unescaped line feed the line.
Change record_change() {
  Change c;
  c.kind = ChangeKind::kRecord;
  c.player = "Ann\tB\\o\x1a\xe9";
  c.stage = 3;
  c.difficulty = 1;
  c.old_time = roster::kNoTime;
  c.new_time = 3725;
  c.old_record = 65;
  c.previous_holders = {"Bo", "C\nD"};
  return c;
}

// Takes one change of each line layout: a new player has only a name, a better time adds stage,
// difficulty and two times, and a record adds the old record and then one field per previous
// holder.
TEST(History, LinesHoldEveryKindAndEscapeWhatTheLineNeeds) {
  Change joined;
  joined.player = "New One";
  Change better = record_change();
  // The fields cleared below have no place on a "better" line. Left set, they would be lost in the
  // text and the comparison after parsing would fail.
  better.kind = ChangeKind::kBetter;
  better.previous_holders.clear();
  better.old_record = roster::kNoTime;
  better.old_time = 65;
  better.new_time = 59;
  struct Case {
    Change change;
    std::string line;
  };
  // In these literals "\t" is the tab between fields, while "\\t" is the two characters that stand
  // for a tab inside a name. Byte 0x1A becomes \x1A with capital digits, but 0xE9 stays as it is.
  // Times: 3725 s = 1 h + 2 min + 5 s gives 1:02:05, 65 s gives 1:05, and no time gives "-".
  const Case cases[] = {
      {joined, std::string(kWhen) + "\tnew-player\tNew One"},
      {better,
       std::string(kWhen) + "\tbetter\tSurface 1\tSecret Agent\tAnn\\tB\\\\o\\x1A\xe9\t1:05\t0:59"},
      {record_change(), std::string(kWhen) +
                            "\trecord\tSurface 1\tSecret Agent\tAnn\\tB\\\\o\\x1A\xe9\t-\t1:02:05"
                            "\t1:05\tBo\tC\\nD"},
  };
  // Compares both directions against the same literal, so that a matching mistake in writer and
  // parser cannot cancel out.
  for (const Case& c : cases) {
    EXPECT_EQ(format_history_line(kWhen, c.change), c.line);
    HistoryEntry back;
    std::string why;
    ASSERT_TRUE(parse_history_line(c.line, &back, &why)) << why;
    EXPECT_EQ(back.when, kWhen);
    EXPECT_EQ(back.change, c.change) << c.line;
  }
}

// Pins the parser's reasons word for word, since read_history puts them into its messages and
// groups faults by the words before the quoted part.
TEST(History, DamagedLinesSayWhatIsWrong) {
  const std::string w = kWhen;
  struct Case {
    std::string line, why;
  };
  // The dates fail on month 13, on 29 February of a year that is no leap year, on hour 24 and on
  // offset minute 60. Stage and difficulty names must match exactly, so "agent" is refused. A time
  // needs minutes, so "59" is refused where "0:59" would do, and \x needs two digits.
  const Case cases[] = {
      {"yesterday\tbetter", "no date and time at its start (\"yesterday\")"},
      {"2026-13-01T00:00:00Z\tnew-player\tA",
       "no date and time at its start (\"2026-13-01T00:00:00Z\")"},
      {"2026-02-29T00:00:00Z\tnew-player\tA",
       "no date and time at its start (\"2026-02-29T00:00:00Z\")"},
      {"2026-12-23T24:00:00Z\tnew-player\tA",
       "no date and time at its start (\"2026-12-23T24:00:00Z\")"},
      {"2026-12-23T15:20:31+01:60\tnew-player\tA",
       "no date and time at its start (\"2026-12-23T15:20:31+01:60\")"},
      {w, "no change after the date and time"},
      {w + "\tbettr\tDam\tAgent\tA\t1:00\t0:59", "unknown change \"bettr\""},
      {w + "\tbetter\tDam\tAgent\tA\t1:00", "wrong number of fields for \"better\""},
      {w + "\trecord\tDam\tAgent\tA\t1:00\t0:59", "wrong number of fields for \"record\""},
      {w + "\tbetter\tDamm\tAgent\tA\t1:00\t0:59", "unknown stage \"Damm\""},
      {w + "\tbetter\tDam\tagent\tA\t1:00\t0:59", "unknown difficulty \"agent\""},
      {w + "\tbetter\tDam\tAgent\tA\\q\t1:00\t0:59", "a bad escape in the name \"A\\q\""},
      {w + "\tbetter\tDam\tAgent\tA\t1:60\t0:59", "a bad time \"1:60\""},
      {w + "\tbetter\tDam\tAgent\tA\t1:00\t59", "a bad time \"59\""},
      {w + "\tnew-player\tA\\x4", "a bad escape in the name \"A\\x4\""},
  };
  for (const Case& c : cases) {
    HistoryEntry e;
    std::string why;
    EXPECT_FALSE(parse_history_line(c.line, &e, &why)) << c.line;
    EXPECT_EQ(why, c.why) << c.line;
  }
}

// Gives each test its own path, where no file exists until the test makes one.
class HistoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = test_dir_.path("changes.txt"); }
  // Clears the messages first, so that they belong to the latest read alone. They are joined
  // without a separator, and the expected texts therefore carry their own line feeds.
  void read(History* h) {
    messages_.clear();
    read_history(path_, h, [this](std::string_view m) { messages_ += m; });
  }
  // A failed ASSERT_TRUE leaves only this helper; the calling test goes on and then fails on the
  // file's content.
  void write(const History& h) {
    platform::AtomicWriter out;
    ASSERT_TRUE(out.open(path_));
    write_history(out, h);
    ASSERT_TRUE(out.commit());
  }
  const platform::TestDir test_dir_;
  std::string path_;
  std::string messages_;
};

TEST_F(HistoryFileTest, DamagedLineIsReportedKeptAndShownNowhere) {
  Change joined;
  joined.player = "A";
  platform::write_file(path_, std::string(kHistorySignature) + "\n" + kWhen +
                                  "\tnew-player\tA\r\n# a comment\n\n" + kWhen + "\tnew-plyr\tB\n");
  History h;
  read(&h);
  EXPECT_EQ(messages_, "changes.txt line 5: unknown change \"new-plyr\"; the line is skipped\n");
  ASSERT_EQ(h.lines.size(), 4u);
  EXPECT_TRUE(h.lines[0].entry);
  EXPECT_FALSE(h.lines[3].entry);
  // The new line goes after the damaged one, which must come back from the write unchanged and in
  // its place.
  append_changes(h, "2026-12-24T00:00:00Z", {joined});
  write(h);
  EXPECT_EQ(platform::read_text_file(path_),
            std::string(kHistorySignature) + "\n" + kWhen + "\tnew-player\tA\n# a comment\n\n" +
                kWhen + "\tnew-plyr\tB\n2026-12-24T00:00:00Z\tnew-player\tA\n");
}

// A Ctrl-Z byte that an editor or a damaged disk put into the file is one damaged line like any
// other: the lines after it are read, and the next run writes them back.
TEST_F(HistoryFileTest, CtrlZIsADamagedLineNotTheEndOfTheHistory) {
  Change joined;
  joined.player = "C";
  // The second Ctrl-Z is a last line without a line feed. The two damaged lines fail for different
  // reasons, hence two messages rather than one with a count.
  const std::string before = std::string(kHistorySignature) + "\n" + kWhen + "\tnew-player\tA\n" +
                             kWhen + "\tnew-pl\x1a\n" + kWhen + "\tnew-player\tB\n\x1a";
  platform::write_file(path_, before);
  History h;
  read(&h);
  EXPECT_EQ(messages_,
            "changes.txt line 3: unknown change \"new-pl\\x1A\"; the line is skipped\n"
            "changes.txt line 5: no date and time at its start (\"\\x1A\"); the line is skipped\n");
  ASSERT_EQ(h.lines.size(), 4u);
  EXPECT_TRUE(h.lines[2].entry);
  append_changes(h, "2026-12-24T00:00:00Z", {joined});
  write(h);
  // The unfinished last line gains its line feed here, so that the appended change starts on a
  // line of its own.
  EXPECT_EQ(platform::read_file(path_),
            platform::native_lines(before + "\n2026-12-24T00:00:00Z\tnew-player\tC\n"));
}

// Reads into the same History throughout, so every read must also clear what the one before it
// left: the foreign file further down has to empty the line read just before it.
TEST_F(HistoryFileTest, MissingEmptyAndForeignFiles) {
  History h;
  read(&h);
  EXPECT_TRUE(h.lines.empty());
  EXPECT_FALSE(h.foreign);
  platform::write_file(path_, "");
  read(&h);
  EXPECT_FALSE(h.foreign);
  EXPECT_EQ(messages_, "");
  // A byte order mark from an editor that saves UTF-8 does not make the file another's.
  platform::write_file(path_, "\xEF\xBB\xBF" + std::string(kHistorySignature) + "\r\n" + kWhen +
                                  "\tnew-player\tA\r\n");
  read(&h);
  EXPECT_FALSE(h.foreign);
  ASSERT_EQ(h.lines.size(), 1u);
  EXPECT_TRUE(h.lines[0].entry);
  EXPECT_EQ(messages_, "");
  platform::write_file(path_, "# rankgen changes v2\nsomething\n");
  read(&h);
  EXPECT_TRUE(h.foreign);
  EXPECT_TRUE(h.lines.empty());
  EXPECT_EQ(messages_,
            "changes.txt line 1: not a history of changes (the first line must be \"# rankgen "
            "changes v1\"); the file is left as it is\n");
  // One that cannot be read is left alone too, rather than replaced by the run's lines only.
  std::filesystem::remove(path_);
  // A directory under the file's name exists but cannot be read as a file, whatever the rights of
  // the user who runs the test.
  std::filesystem::create_directory(path_);
  read(&h);
  EXPECT_TRUE(h.foreign);
  // The reason between these two parts comes from the system and differs between platforms, so
  // only the start and the end are compared.
  EXPECT_EQ(messages_.rfind("Cannot read changes.txt: ", 0), 0u) << messages_;
  EXPECT_NE(messages_.find("; the history is left as it is\n"), std::string::npos) << messages_;
}

// The first line carries the run's number, the feed's id and whatever a later version adds; a
// field this version cannot read leaves the file alone rather than guess.
TEST_F(HistoryFileTest, SignatureLineFields) {
  const std::string sig(kHistorySignature);
  // Has hex digits in both cases, and must come back with its case unchanged.
  const std::string id = "urn:uuid:0123abcd-4567-89ef-ABCD-0123456789ab";
  const std::string not_ours =
      "changes.txt line 1: not a history of changes (the first line must be \"# rankgen changes "
      "v1\"); the file is left as it is\n";
  struct Case {
    std::string line;
    std::string message;  // empty: ours
    std::uint64_t run = 0;
    std::string feed = "";
    std::string written = "";  // the first line written back
  };
  // Fields are taken in any order and written as run, feed, then the others, with single blanks
  // between them. A value may hold "=" or be empty, but a word without "=" or without a key makes
  // the file foreign. Nineteen nines are the largest run number taken; the next number has 20
  // digits and is refused although 64 bits could hold it. The last case spoils only the id's final
  // digit; its message quotes the first 40 characters, "feed=" and 35 of the id.
  const Case cases[] = {
      {sig, "", 0, "", sig},
      {sig + " run=42 feed=" + id, "", 42, id, sig + " run=42 feed=" + id},
      {sig + "  later=a=b  feed=" + id + " run=9999999999999999999 x= ", "", 9999999999999999999u,
       id, sig + " run=9999999999999999999 feed=" + id + " later=a=b x="},
      {sig + " ", "", 0, "", sig},
      {sig + "0", not_ours},
      {sig + "\trun=1", not_ours},
      {sig + " run=1 extra", not_ours},
      {sig + " =1", not_ours},
      {sig + " run=", "changes.txt line 1: a bad run number \"run=\"; the file is left as it is\n"},
      {sig + " run=+1",
       "changes.txt line 1: a bad run number \"run=+1\"; the file is left as it is\n"},
      {sig + " run=10000000000000000000",
       "changes.txt line 1: a bad run number \"run=10000000000000000000\"; the file is left as it "
       "is\n"},
      {sig + " run=1 run=1",
       "changes.txt line 1: a bad run number \"run=1\"; the file is left as it is\n"},
      {sig + " feed=urn:uuid:0123abcd",
       "changes.txt line 1: a bad feed id \"feed=urn:uuid:0123abcd\"; the file is left as it is\n"},
      {sig + " feed=" + id.substr(0, 44) + "g",
       "changes.txt line 1: a bad feed id \"feed=" + id.substr(0, 35) +
           "...\"; the file is left as it is\n"},
  };
  for (const Case& c : cases) {
    platform::write_file(path_, c.line + "\n" + kWhen + "\tnew-player\tA\n");
    History h;
    read(&h);
    EXPECT_EQ(messages_, c.message) << c.line;
    EXPECT_EQ(h.foreign, !c.message.empty()) << c.line;
    // A foreign history must not be written, so these cases end before the write.
    if (h.foreign) {
      EXPECT_TRUE(h.lines.empty());
      continue;
    }
    EXPECT_EQ(h.run, c.run) << c.line;
    EXPECT_EQ(h.feed_id, c.feed) << c.line;
    write(h);
    EXPECT_EQ(platform::read_text_file(path_), c.written + "\n" + kWhen + "\tnew-player\tA\n");
  }
}

// Damage comes in bulk (an editor that turned every tab into blanks): one message per kind of
// fault, for its first line, with the count of the others.
TEST_F(HistoryFileTest, DamageIsReportedOncePerKind) {
  std::string text = std::string(kHistorySignature) + "\n";
  for (int i = 0; i < 1000; ++i) {
    text += std::string(kWhen) + " better Dam Agent A 1:00 0:59\n";
    text += std::string(kWhen) + "\tnew-player\tA\n";
    if (i % 100 == 7) text += std::string(kWhen) + "\tbetter\tDam\tAgent\tA\t1:60\t0:59\n";
  }
  platform::write_file(path_, text);
  History h;
  read(&h);
  EXPECT_EQ(messages_,
            "changes.txt line 2: no date and time at its start (\"2026-12-23T15:20:31+01:00 "
            "better Dam Age...\"); the line is skipped, and so are 999 later lines of this kind\n"
            "changes.txt line 18: a bad time \"1:60\"; the line is skipped, and so are 9 later "
            "lines of this kind\n");
  EXPECT_EQ(h.lines.size(), 2010u);
  EXPECT_FALSE(h.cut);
}

// A history longer than is kept is read from its end only: its start is never looked at, so the
// lines count back from the last one; and a run cuts it.
TEST_F(HistoryFileTest, LongHistoryIsReadFromItsEnd) {
  std::string text = std::string(kHistorySignature) + " run=3\n";
  const std::string line = std::string(kWhen) + "\tnew-player\tA\n";
  for (std::size_t i = 0; i < kHistoryLines + 10; ++i) {
    text += i == 5 || i == 15 || i == kHistoryLines + 7 ? "damaged\n" : line;
  }
  platform::write_file(path_, text);
  History h;
  read(&h);
  EXPECT_EQ(messages_,
            "changes.txt line 4995 from the end: no date and time at its start (\"damaged\"); the "
            "line is skipped, and so is 1 later line of this kind\n");
  EXPECT_TRUE(h.cut);
  // The signature line is read even when the lines after it are cut.
  EXPECT_EQ(h.run, 3u);
  ASSERT_EQ(h.lines.size(), kHistoryLines);
  EXPECT_FALSE(h.lines[5].entry);
  write(h);
  read(&h);
  EXPECT_FALSE(h.cut);
  EXPECT_EQ(messages_,
            "changes.txt line 7: no date and time at its start (\"damaged\"); the line is skipped, "
            "and so is 1 later line of this kind\n");
}

// Only damage makes the kept lines huge, such as a file grown by a hole of zero bytes: what lies
// before the newest bytes that fit is dropped, with one message, without being read.
TEST_F(HistoryFileTest, HugeLinesAreNotKept) {
  platform::write_file(path_, std::string(kHistorySignature) + "\n" + kWhen + "\tnew-player\tA\n");
  // Growing the file fills it with zero bytes, which form a single line of almost 1 GiB after the
  // first entry.
  std::filesystem::resize_file(path_, std::uint64_t{1} << 30);
  {
    // Appending in binary mode puts the line feed that ends the zeros, and then a good entry, at
    // the very end.
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs((std::string("\n") + kWhen + "\tnew-player\tB\n").c_str(), f);
    std::fclose(f);
  }
  History h;
  read(&h);
  EXPECT_EQ(messages_,
            "changes.txt: more than 16777216 bytes in the newest lines; only the newest 1 are "
            "kept\n");
  EXPECT_TRUE(h.cut);
  ASSERT_EQ(h.lines.size(), 1u);
  EXPECT_EQ(h.lines[0].read.change.player, "B");
  write(h);
  EXPECT_EQ(platform::read_text_file(path_),
            std::string(kHistorySignature) + "\n" + kWhen + "\tnew-player\tB\n");

  // What a run writes, it reads back: its own lines are held to the same bytes.
  Change big;
  // With date, kind and tabs each line takes 5,592,405 + 37 bytes, a little over a third of the
  // bound. Three would need 16,777,326 bytes against 16,777,216 allowed, so two stay and the
  // earlier entry goes too.
  big.player = std::string(kHistoryBytes / 3, 'x');
  append_changes(h, kWhen, {big, big, big, big});
  EXPECT_EQ(h.lines.size(), 2u);
}

TEST_F(HistoryFileTest, BoundKeepsTheNewestLines) {
  Change c;
  // One below the bound, 4,999 lines and one more just fit and "0" stays first. At the bound, the
  // one more pushes out "0" and "1" becomes the first.
  for (std::size_t below : {std::size_t{1}, std::size_t{0}}) {
    History h;
    std::vector<Change> many(kHistoryLines - below, c);
    for (std::size_t i = 0; i < many.size(); ++i) many[i].player = std::to_string(i);
    append_changes(h, kWhen, many);
    append_changes(h, "2027-01-01T00:00:00Z", {c});
    EXPECT_EQ(h.lines.size(), kHistoryLines) << below;
    EXPECT_EQ(h.lines.front().read.change.player, below ? "0" : "1") << below;
    EXPECT_EQ(h.lines.back().read.when, "2027-01-01T00:00:00Z");
  }
}

TEST(HistoryNewest, NewestRunFirstEachRunInItsOrderCutAtItsEnd) {
  History h;
  Change c;
  std::vector<Change> run1(3, c), run2(2, c);
  run1[0].player = "a", run1[1].player = "b", run1[2].player = "c";
  run2[0].player = "d", run2[1].player = "e";
  append_changes(h, "2026-01-01T00:00:00Z", run1);
  // Stands between the two runs, so the walk back from the newest line has to pass over it.
  h.lines.push_back({"damaged", false, {}});
  append_changes(h, "2026-01-02T00:00:00Z", run2);
  std::string order;
  // Four of the five changes fit: d and e of the newer run, then a and b. It is c, the last of the
  // older run, that is left out, not its first.
  for (const HistoryEntry* e : newest_entries(h, 4)) order += e->change.player;
  EXPECT_EQ(order, "deab");
}

// Covers the steps of the time format: seconds padded to two digits, the last second before hours
// appear, and hours of more than two digits (1,000,000 s = 277 h + 46 min + 40 s), which must also
// parse back to the same number.
TEST(History, TimesAndDates) {
  EXPECT_EQ(change_time_text(roster::kNoTime), "-");
  EXPECT_EQ(change_time_text(5), "0:05");
  EXPECT_EQ(change_time_text(3599), "59:59");
  EXPECT_EQ(change_time_text(1000000), "277:46:40");
  HistoryEntry e;
  std::string why;
  EXPECT_TRUE(parse_history_line(
      "2026-12-23T15:04:09-05:30\tbetter\tDam\tAgent\tA\t277:46:40\t0:59", &e, &why))
      << why;
  EXPECT_EQ(e.change.old_time, 1000000);
  // The last moments a date can hold: a leap day and a leap second.
  EXPECT_TRUE(parse_history_line("2028-02-29T23:59:60-23:59\tnew-player\tA", &e, &why)) << why;
}

}  // namespace
}  // namespace rankgen
