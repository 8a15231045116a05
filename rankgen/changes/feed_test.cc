#include "rankgen/changes/feed.h"

#include <gtest/gtest.h>

#include "platform/test_dir.h"

namespace rankgen {
namespace {

TEST(Feed, NamesBecomeEscapedUtf8) {
  struct Case {
    std::string bytes, xml;
  };
  const Case cases[] = {
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;&apos;"},
      {"Ren\xc3\xa9", "Ren\xc3\xa9"},                    // valid UTF-8 stays
      {"Ren\xe9", "Ren\xc3\xa9"},                        // a Latin-1 byte
      {"\xf0\x9f\x8f\x81", "\xf0\x9f\x8f\x81"},          // four bytes
      {"\xc3", "\xc3\x83"},                              // cut short
      {"Zo\xc3\xab\xe9", "Zo\xc3\x83\xc2\xab\xc3\xa9"},  // not UTF-8 as a whole: all Latin-1
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                  // overlong
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},      // a surrogate
      {"\xef\xbf\xbe", "\xef\xbf\xbd"},                  // U+FFFE is no XML character
      {"a\rb\nc", "a&#13;b\nc"},                         // a reader would make a CR a line feed
      {std::string("a\0b\x1a\tc", 6),
       "a\xef\xbf\xbd"
       "b\xef\xbf\xbd\tc"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_xml_text(&out, c.bytes);
    EXPECT_EQ(out, c.xml) << c.bytes;
  }
}

TEST(Feed, HashedIdsAreStableUuids) {
  const std::string a = hashed_urn("line one");
  EXPECT_EQ(a, hashed_urn("line one"));
  EXPECT_NE(a, hashed_urn("line two"));
  ASSERT_EQ(a.size(), 45u) << a;
  EXPECT_EQ(a.substr(0, 9), "urn:uuid:");
  EXPECT_EQ(a[23], '8') << "version";
  EXPECT_NE(std::string("89ab").find(a[28]), std::string::npos) << "variant";
}

// A new player in one run, a better time in the next.
History history_of_two_runs() {
  History h;
  Change joined;
  joined.player = "Zed <3";
  Change better;
  better.kind = ChangeKind::kBetter;
  better.player = "Ann";
  better.stage = 19;
  better.difficulty = 2;
  better.old_time = 65;
  better.new_time = 59;
  append_changes(h, "2026-12-22T10:00:00+01:00", {joined});
  append_changes(h, "2026-12-23T10:00:00+01:00", {better});
  return h;
}

// The feed of `h` as write_feed writes it into a file, read back with line feeds.
std::string feed_text(const History& h, const Site& site = {}) {
  const platform::TestDir test_dir;
  const std::string path = test_dir.path("changes.xml");
  platform::AtomicWriter out;
  EXPECT_TRUE(out.open(path));
  write_feed(out, newest_entries(h, 100), "urn:uuid:feed", "2027-01-01T00:00:00Z",
             platform::kChangesPage, site);
  EXPECT_TRUE(out.commit());
  return platform::read_text_file(path);
}

TEST(Feed, WholeFeedOfTwoRuns) {
  const History h = history_of_two_runs();
  const std::string xml = feed_text(h);
  const std::string id_better = hashed_urn(h.lines[1].text);
  const std::string id_joined = hashed_urn(h.lines[0].text);
  EXPECT_EQ(xml,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
            "  <title>Changes</title>\n"
            "  <id>urn:uuid:feed</id>\n"
            "  <updated>2026-12-23T10:00:00+01:00</updated>\n"
            "  <link rel=\"self\" type=\"application/atom+xml\" href=\"changes.xml\"/>\n"
            "  <link rel=\"alternate\" type=\"text/html\" href=\"changes.htm\"/>\n"
            "  <author><name>rankgen</name></author>\n"
            "  <entry>\n"
            "    <title>Ann: better, Egypt (00 Agent)</title>\n"
            "    <id>" +
                id_better +
                "</id>\n"
                "    <updated>2026-12-23T10:00:00+01:00</updated>\n"
                "    <link rel=\"alternate\" type=\"text/html\" href=\"stage20.htm\"/>\n"
                "    <summary>1:05 to 0:59</summary>\n"
                "  </entry>\n"
                "  <entry>\n"
                "    <title>Zed &lt;3: new player</title>\n"
                "    <id>" +
                id_joined +
                "</id>\n"
                "    <updated>2026-12-22T10:00:00+01:00</updated>\n"
                "    <link rel=\"alternate\" type=\"text/html\" href=\"roster.htm\"/>\n"
                "    <summary>Zed &lt;3 joins the ranking</summary>\n"
                "  </entry>\n"
                "</feed>\n");
}

// A named site: its name as the feed's title and author, escaped, and every link absolute, joined
// to the address with one slash.
TEST(Feed, NamedSiteWithAnAddress) {
  SiteFile file;
  parse_site_text("name = Ann & Bo's <Club> \xC3\xA9\naddress = https://example.org/rank/\n",
                  &file);
  ASSERT_TRUE(file.faults.empty());
  platform::expect_golden(feed_text(history_of_two_runs(), file.site),
                          TEST_SOURCE_DIR "/testdata/named_site.xml");
}

// Players may share a display name, so one run can hold two equal history lines; a feed reader
// takes entries of one id for one entry and would show only one of them.
TEST(Feed, EqualHistoryLinesGetIdsOfTheirOwn) {
  History h;
  Change joined;
  joined.player = "Kim";
  append_changes(h, "2026-12-22T10:00:00+01:00", {joined});
  append_changes(h, "2026-12-23T10:00:00+01:00", {joined, joined});
  const platform::TestDir test_dir;
  const std::string path = test_dir.root() + "/changes.xml";
  platform::AtomicWriter out;
  ASSERT_TRUE(out.open(path));
  write_feed(out, newest_entries(h, 100), "urn:uuid:feed", "2027-01-01T00:00:00Z",
             platform::kChangesPage);
  ASSERT_TRUE(out.commit());
  const std::string xml = platform::read_text_file(path);
  std::vector<std::string> ids;
  for (std::size_t at = xml.find("<entry>"); at != std::string::npos;
       at = xml.find("<entry>", at + 1)) {
    const std::size_t from = xml.find("<id>", at) + 4;
    ids.push_back(xml.substr(from, xml.find("</id>", from) - from));
  }
  ASSERT_EQ(ids.size(), 3u) << xml;
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[0], ids[2]);
  EXPECT_NE(ids[1], ids[2]);
  // The newest of two equal lines keeps the plain id of its line.
  EXPECT_EQ(ids[0], hashed_urn(h.lines[1].text));
}

}  // namespace
}  // namespace rankgen
