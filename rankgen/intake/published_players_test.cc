/*
 * Checks which standings texts count as readable, which page ids come out of them, and which
 * players are then new. The first test runs a table of JSON texts straight through the parser,
 * without a file. The second rewrites one standings file between questions, so the order of its
 * steps matters. The last parses stored export files found under PROJECT_SOURCE_DIR.
 */
#include "rankgen/intake/published_players.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/test_dir.h"

namespace rankgen {
namespace {

using Ids = std::vector<std::string>;

TEST(ParsePublishedPageIds, ReadsOnlyWhatItNames) {
  struct Case {
    std::string json;
    bool readable;
    // In the order of the text; sorting happens only in the PublishedPlayers constructor. Empty
    // wherever `readable` is false.
    Ids ids;
  };
  // An item's bytes are built after its last member, so "latin1" may stand before or after
  // "page_id". For the surrogate pair, 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is F0 9F 98
  // 80 in UTF-8.
  const Case cases[] = {
      {R"({"players":[]})", true, {}},
      {" {\"date\":\"x\",\"players\":[{\"page_id\":\"anna\",\"name\":\"A\"}],\"records\":[]}\n",
       true,
       {"anna"}},
      // Escapes; the bytes of the id are its UTF-8 form, or Latin-1 where "latin1" lists it.
      {R"({"players":[{"page_id":"a\u00e9\/b"},{"latin1":["name","page_id"],"page_id":"\u00e9"}]})",
       true,
       {"a\xC3\xA9/b", "\xE9"}},
      {R"({"players":[{"page_id":"\ud83d\ude00","latin1":["name"]}]})", true, {"\xF0\x9F\x98\x80"}},
      {"{\"players\":[{\"page_id\":\"\xC3\xA9\"}]}", true, {"\xC3\xA9"}},
      // Other fields are not looked at beyond being JSON.
      {R"({"x":[1,-0.5e+3,true,false,null,{"players":7}],"players":[{"page_id":"b","n":{}}]})",
       true,
       {"b"}},
      // Not what the rule names.
      {"", false, {}},
      {"[]", false, {}},
      {R"({"players":{}})", false, {}},
      {R"({"players":[{"name":"A"}]})", false, {}},
      {R"({"players":[{"page_id":7}]})", false, {}},
      {R"({"players":[],"players":[]})", false, {}},
      {R"({"players":[{"page_id":"a","page_id":"b"}]})", false, {}},
      {R"({"players":[{"page_id":"a","latin1":"page_id"}]})", false, {}},
      {R"({"players":[{"page_id":"\u0100","latin1":["page_id"]}]})", false, {}},
      {R"({"players":[{"page_id":"\ud800"}]})", false, {}},
      // Not JSON.
      {R"({"players":[]}x)", false, {}},
      {R"({"players":[],})", false, {}},
      {R"({"players":[{"page_id":"a"},]})", false, {}},
      {R"({'players':[]})", false, {}},
      {R"({"players":[{"page_id":"a","n":01}]})", false, {}},
      {R"({"players":[{"page_id":"a","n":1.}]})", false, {}},
      {R"({"players":[{"page_id":"a\x"}]})", false, {}},
      {"{\"players\":[{\"page_id\":\"a\tb\"}]}", false, {}},
      {"{\"players\":[{\"page_id\":\"\xE9\"}]}", false, {}},          // not UTF-8
      {"{\"players\":[{\"page_id\":\"\xC0\xAF\"}]}", false, {}},      // overlong
      {"{\"players\":[{\"page_id\":\"\xED\xA0\x80\"}]}", false, {}},  // a surrogate
      {"\xEF\xBB\xBF{\"players\":[]}", false, {}},
      {R"({"players":[{"page_id":"a"}])", false, {}},
      {"{\"players\":[]," + std::string(100000, '[') + std::string(100000, ']') + "}", false, {}},
  };
  for (const Case& c : cases) {
    // The leftover entry shows that parsing empties the vector on success and failure alike; in
    // the case with a comma after its only player, "a" is already stored when the reading fails.
    Ids ids = {"left over"};
    EXPECT_EQ(parse_published_page_ids(c.json, &ids), c.readable) << c.json.substr(0, 80);
    EXPECT_EQ(ids, c.ids) << c.json.substr(0, 80);
  }
}

TEST(ReadPublishedPlayers, NoFileUnreadableOrRead) {
  const platform::TestDir test_dir;
  const platform::WorkDir dir = test_dir.work_dir();
  const std::string path = dir.path(platform::standings_json_name());
  using Source = PublishedPlayers::Source;
  EXPECT_EQ(read_published_players(dir).source(), Source::kNoFile);
  EXPECT_TRUE(read_published_players(dir).is_new("anyone"));
  // A directory makes exists() true, so the failure to read it counts as unreadable, not as
  // absent.
  std::filesystem::create_directories(path);  // something stands there, but no file
  EXPECT_EQ(read_published_players(dir).source(), Source::kUnreadable);
  std::filesystem::remove(path);
  platform::write_file(path, "{\"players\":[{\"page_id\":\"Anna\"}]");
  // The outer brace is never closed, so the listing is unreadable and even an id it lacks is not
  // new.
  EXPECT_FALSE(read_published_players(dir).is_new("anyone"));
  // Read as every file is: carriage returns are dropped.
  platform::write_file(path, "{\"players\":\r\n[{\"page_id\":\"Anna\"},{\"page_id\":\"bo\"}]}\r\n");
  // One object answers everything below: source() reads the file and later questions use that
  // listing. The steps above needed a fresh object after each change on disk.
  const PublishedPlayers published = read_published_players(dir);
  EXPECT_EQ(published.source(), Source::kRead);
  // Where file names keep case, as on POSIX, ids are compared byte for byte.
  const platform::FileNameRules posix = platform::kPosixFileNames;
  EXPECT_FALSE(published.is_new("Anna", posix));
  EXPECT_FALSE(published.is_new("bo", posix));
  EXPECT_TRUE(published.is_new("anna", posix));
  EXPECT_TRUE(published.is_new("Bo", posix));
  // Where file names ignore case, "anna" names Anna's files.
  platform::FileNameRules windows;
  windows.ignores_case = true;
  EXPECT_FALSE(published.is_new("anna", windows));
  EXPECT_FALSE(published.is_new("BO", windows));
  // A mere prefix of "Anna" is still new, because whole ids are compared.
  EXPECT_TRUE(published.is_new("ann", windows));
}

// What the run itself writes is read back.
TEST(ReadPublishedPlayers, TheExportsOwnFiles) {
  Ids ids;
  ASSERT_TRUE(parse_published_page_ids(
      platform::read_file(PROJECT_SOURCE_DIR "/rankgen/exports/testdata/four_players.json"), &ids));
  EXPECT_EQ(ids.size(), 4u);
  // `ids` still holds four entries here, so the empty result also depends on the parser clearing
  // it.
  ASSERT_TRUE(parse_published_page_ids(
      platform::read_file(PROJECT_SOURCE_DIR "/rankgen/exports/testdata/no_players.json"), &ids));
  EXPECT_EQ(ids, Ids{});
}

}  // namespace
}  // namespace rankgen
