/*
 * Feeds literal site.txt contents to parse_site_text and compares the name, the address and the
 * joined fault messages, then runs read_site_file on a test directory for what depends on the
 * disk. Parsing returns nothing, so faults_of marks the stopping faults with "!" to tell them from
 * skipped lines. Only read_site_file turns a stopping fault into a false result and a message.
 */
#include "rankgen/changes/site_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/atomic_writer.h"
#include "platform/test_dir.h"

namespace rankgen {
namespace {

// Each fault as its message, "!" before one that stops the run.
std::string faults_of(const SiteFile& file) {
  std::string text;
  for (const SiteFault& fault : file.faults) {
    text += (fault.stops ? "!" : "") + site_fault_message(fault) + "\n";
  }
  return text;
}

TEST(SiteFile, TextsAndWhatTheRunTakes) {
  // A case lists the input and then the three expected results in this order; an empty `faults`
  // demands that the text raises no fault at all, not even a skipped line.
  struct Case {
    std::string text, name, address, faults;
  };
  const Case cases[] = {
      {"", "", "", ""},
      {"# a comment\n\n  \t\n", "", "", ""},
      // Spaces around key and value go; a "#" or "=" inside a value is the value's; keys in any
      // case; a byte order mark and carriage returns belong to no line.
      {"\xEF\xBB\xBFname =  Club #1 = best \r\n\tADDRESS\t= https://example.org/rank//\n",
       "Club #1 = best", "https://example.org/rank", ""},
      {"name=Zo\xC3\xAB\naddress=HTTP://example.org\n", "Zo\xC3\xAB", "HTTP://example.org", ""},
      {"name = A\nnmae = B\ntitle: C\n= D\n", "A", "",
       "site.txt:2: unknown key \"nmae\": the keys are name and address; the line is skipped\n"
       "site.txt:3: \"title: C\" is no setting: a line is \"key = value\", a comment begins with "
       "\"#\"; the line is skipped\n"
       "site.txt:4: \"= D\" is no setting: a line is \"key = value\", a comment begins with "
       "\"#\"; the line is skipped\n"},
      {"name = A\nName = B\n", "A", "",
       "site.txt:2: name given again (first at line 1); the line is skipped\n"},
      // What cannot be taken as written stops the run.
      {"name =\n", "", "", "!site.txt:1: the name is empty\n"},
      {"name = A\tB\n", "", "",
       "!site.txt:1: the name holds the control character U+0009, which a feed cannot show\n"},
      {"name = Caf\xE9 \x92s\n", "", "",
       "!site.txt:1: the name holds the control character U+0092, which a feed cannot show (the "
       "name is not UTF-8 and is read as Latin-1: save site.txt as UTF-8)\n"},
      {"name = Caf\xE9\n", "Caf\xE9", "", ""},  // Latin-1, written as such in the feed
  };
  for (const Case& c : cases) {
    SiteFile file;
    parse_site_text(c.text, &file);
    EXPECT_EQ(file.site.name, c.name) << c.text;
    EXPECT_EQ(file.site.address, c.address) << c.text;
    EXPECT_EQ(faults_of(file), c.faults) << c.text;
  }
}

TEST(SiteFile, OnlyHttpAddressesOfAFolder) {
  const std::string kept[] = {"http://a", "https://a.example/b/", "https://[::1]:8080/x",
                              "https://a/%C3%AB/"};
  const std::string refused[] = {"",
                                 "www.example.org",
                                 "ftp://a",
                                 "https://",
                                 "https:///a",
                                 "https://a b",
                                 "https://a?x",
                                 "https://a#top",
                                 "javascript://a"};
  for (const std::string& address : kept) {
    SiteFile file;
    parse_site_text("address = " + address, &file);
    EXPECT_TRUE(file.faults.empty()) << address << ": " << faults_of(file);
  }
  for (const std::string& address : refused) {
    SiteFile file;
    parse_site_text("address = " + address, &file);
    // The whole address can be expected between the quotes because these are all far shorter than
    // the 60 at which quote() cuts.
    EXPECT_EQ(faults_of(file), "!site.txt:1: the address \"" + address +
                                   "\" is no http or https address of a folder, such as "
                                   "\"https://example.org/ranking/\"\n");
    EXPECT_EQ(file.site.address, "");
  }
}

TEST(SiteFile, LinksJoinTheAddressWithOneSlash) {
  EXPECT_EQ(site_link(Site{}, "stage3.htm"), "stage3.htm");
  SiteFile file;
  for (const char* address : {"https://a.example/r", "https://a.example/r/"}) {
    // `file` is reused without clearing, which works because parse_site_text starts by resetting
    // *out; otherwise the second address would count as given again. The parser drops the trailing
    // "/" of the second address and site_link adds one, so both give the same link.
    parse_site_text(std::string("address=") + address, &file);
    EXPECT_EQ(site_link(file.site, "stage3.htm"), "https://a.example/r/stage3.htm") << address;
  }
}

// The file of the working directory: absent is no fault, unreadable stops the run, and a value
// the run cannot take is its message.
TEST(SiteFile, ReadFromTheWorkingDirectory) {
  const platform::TestDir dir;
  SiteFile file;
  std::string err;
  EXPECT_TRUE(read_site_file(dir.work_dir(), &file, &err));
  EXPECT_TRUE(file.faults.empty());

  platform::write_file(dir.path("site.txt"), "name = Ours\nkey = x\n");
  EXPECT_TRUE(read_site_file(dir.work_dir(), &file, &err));
  EXPECT_EQ(file.site.name, "Ours");
  // "key" is an unknown key, so its line leaves a fault with `stops` false: the result above stays
  // true and the name is kept.
  EXPECT_EQ(file.faults.size(), 1u);

  platform::write_file(dir.path("site.txt"), "name = Ours\naddress = ftp://x\nname = Theirs\n");
  EXPECT_FALSE(read_site_file(dir.work_dir(), &file, &err));
  EXPECT_EQ(err,
            "site.txt:2: the address \"ftp://x\" is no http or https address of a folder, such as "
            "\"https://example.org/ranking/\"");
  EXPECT_EQ(file.faults.size(), 2u);

  std::filesystem::remove(dir.path("site.txt"));
  // A directory under the file's name exists but gives no text, so reading fails whether at the
  // open or at the first read; both ways end in the same kind of fault. Were it not created, the
  // file would count as absent and the read would succeed, hence the ASSERT.
  ASSERT_TRUE(platform::ensure_directory(dir.path("site.txt")));
  EXPECT_FALSE(read_site_file(dir.work_dir(), &file, &err));
  EXPECT_TRUE(err.starts_with("Cannot read site.txt: ")) << err;
  // The name "Ours" of the read before must not survive a failed one.
  EXPECT_EQ(file.site.name, "");
  ASSERT_EQ(file.faults.size(), 1u);
  EXPECT_TRUE(file.faults[0].stops);
  EXPECT_EQ(site_fault_message(file.faults[0]), err);
}

}  // namespace
}  // namespace rankgen
