#include "rankgen/pages/player_pages.h"

#include <filesystem>

#include "platform/system.h"
#include "platform/utf8.h"
#include "rankgen/pages/page_test_support.h"

namespace rankgen {
namespace {

class PlayerPagesTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    install("player_test.bak", platform::kPlayerTemplate);
    install("players_test.bak", platform::kPlayersTemplate);
  }

  void install(const std::string& from, std::string_view to) {
    platform::write_file(dir_.path(to), platform::read_file(testdata(from)));
  }

  bool write_both(const roster::PlayerTable& players) {
    const Standings& standings = standings_of(players);
    TemplateExpander ex(players.player_count());
    return write_player_pages(standings, context(ex), &err_) &&
           write_players_index(standings, context(ex), &err_);
  }
};

// Fewer players than stages: the stage rows are the page's own twenty, not one per player. bo
// shares a record with Ada and has markup in the name (left out of the title) and no links, Cy
// holds an untied record, Fay was invalidated.
TEST_F(PlayerPagesTest, EveryValueOfThePageAndTheIndex) {
  roster::PlayerTable players = four_players();
  players[3].invalidated = 1;
  players[1].display_name = "bo <b>B</b>";
  players[1].page_url = std::string(roster::kNoPageUrl);
  players[1].email = std::string(roster::kNoEmail);
  players[2].page_url = "http://example.org/cy.html";
  players[2].email = "cy@example.org";
  ASSERT_TRUE(write_both(players)) << err_;
  expect_golden("html/player/bo.htm", "player_bo.htm");
  expect_golden("html/player/Cy.htm", "player_cy.htm");
  expect_golden("html/player/Fay.htm", "player_fay.htm");
  expect_golden("html/players.htm", "players.htm");
}

// A best time of 20:00 or more is no record: nobody is marked for it or counts it, whether it is
// no time (every other stage here) or a time over 20:00 (Dam on Agent).
TEST_F(PlayerPagesTest, BestsAtOrOverNoTimeMarkNoRecord) {
  roster::PlayerTable players = four_players();
  time_of(players, 0, 0, 0) = 1300;
  time_of(players, 1, 0, 0) = 1300;
  time_of(players, 2, 0, 0) = 1500;
  time_of(players, 3, 0, 0) = 1400;
  update_totals(players);
  ASSERT_TRUE(write_both(players)) << err_;
  const std::string ada = page("html/player/Ada.htm");
  EXPECT_EQ(ada.find(" record|"), std::string::npos) << ada;
  EXPECT_NE(ada.find("<s>1 Dam|21:40 =1 100 |"), std::string::npos) << ada;
  EXPECT_NE(ada.find("records 0 untied 0\n<d>1 Agent"), std::string::npos) << ada;
  // Cy's 9:59 on Secret Agent stays the one record.
  EXPECT_NE(page("html/player/Cy.htm").find("| 9:59 1 100 untied record|"), std::string::npos);
}

// The pages are UTF-8: a name that is UTF-8 stands as it is, any other is read as Latin-1, as in
// the feed and the data ("Zo\xC3\xAB\xE9" is no UTF-8 for its last byte: "ZoÃ«é"). Addresses and
// the page id keep their bytes, percent-encoded, so that the index links the file written and
// the times link leads where the fetch script went.
TEST_F(PlayerPagesTest, RosterBytesAreUtf8AndLinksKeepTheirBytes) {
  roster::PlayerTable players = four_players();
  players[1].display_name = "Zo\xC3\xAB";
  players[2].display_name = "Zo\xC3\xAB\xE9";
  players[2].aux_text = "\xE9t\xE9";
  players[2].page_url = "http://example.org/~zo\xE9/times.html";
  players[2].email = "zo\xE9@example.org";
  // Windows refuses such an id in the roster: its file would be named in another code page.
  if (!platform::kIsWindows) players[2].page_id = "zo\xE9";
  ASSERT_TRUE(write_both(players)) << err_;

  EXPECT_NE(page("html/player/bo.htm").find("<h1><font color=\"#80FF80\">Zo\xC3\xAB</font></h1>"),
            std::string::npos);
  const std::string cy = page(platform::player_site_page_name(players[2].page_id));
  EXPECT_TRUE(cy.starts_with("<title>Zo\xC3\x83\xC2\xAB\xC3\xA9</title>")) << cy;
  EXPECT_NE(
      cy.find("<font color=\"#8080FF\">Zo\xC3\x83\xC2\xAB\xC3\xA9</font></h1> [\xC3\xA9t\xC3\xA9] "
              "<a href=\"http://example.org/~zo%E9/times.html\">(times)</a> "
              "<a href=\"mailto:zo%E9@example.org\">E-mail</a>"),
      std::string::npos)
      << cy;
  EXPECT_TRUE(platform::is_valid_utf8(cy));

  const std::string index = page("html/players.htm");
  EXPECT_TRUE(platform::is_valid_utf8(index));
  if (platform::kIsWindows) return;
  const std::string link =
      "<a href=\"player/zo%E9.htm\"><font color=\"#8080FF\">Zo\xC3\x83\xC2\xAB\xC3\xA9</font></a>";
  EXPECT_NE(index.find(link), std::string::npos) << index;
  // What a browser asks for: the link with its escapes undone, relative to the index.
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.path("html/player/zo\xE9.htm")));
}

TEST_F(PlayerPagesTest, NothingWithoutTheTemplates) {
  std::filesystem::remove(dir_.path(platform::kPlayerTemplate));
  std::filesystem::remove(dir_.path(platform::kPlayersTemplate));
  ASSERT_TRUE(write_both(four_players())) << err_;
  EXPECT_FALSE(std::filesystem::exists(dir_.path("html/player")));
  EXPECT_FALSE(std::filesystem::exists(dir_.path("html/players.htm")));
}

// A template that is there but cannot be looked at (here a link to itself) is named with its
// reason, as an unreadable template of any page is, instead of its pages being left out.
TEST_F(PlayerPagesTest, TemplateThatCannotBeLookedAtIsNamed) {
  if (platform::kIsWindows)
    GTEST_SKIP() << platform::kNotOnThisSystem
                 << "needs a symbolic link, which Windows gives only to administrators";
  std::filesystem::remove(dir_.path(platform::kPlayerTemplate));
  std::filesystem::create_symlink(platform::kPlayerTemplate, dir_.path(platform::kPlayerTemplate));
  const roster::PlayerTable players = four_players();
  TemplateExpander ex(players.player_count());
  EXPECT_FALSE(write_player_pages(standings_of(players), context(ex), &err_));
  EXPECT_TRUE(err_.starts_with("Cannot read template player.bak: ")) << err_;
}

// A template short of points stops at the first page as every page does, and that page keeps
// its previous version.
TEST_F(PlayerPagesTest, TemplateShortOfPointsStopsAtTheFirstPage) {
  ASSERT_TRUE(write_both(four_players())) << err_;
  const std::string before = page("html/player/Ada.htm");
  platform::write_file(dir_.path(platform::kPlayerTemplate), "<title>***</title>***\n&&&***&&&\n");
  const roster::PlayerTable players = four_players();
  TemplateExpander ex(players.player_count());
  EXPECT_FALSE(write_player_pages(standings_of(players), context(ex), &err_));
  EXPECT_EQ(err_, "Template player.bak has too few substitution points (\"***\") for " +
                      platform::native_path("html/player/Ada.htm") + "; the page was not written");
  EXPECT_EQ(page("html/player/Ada.htm"), before);
}

TEST_F(PlayerPagesTest, FolderThatCannotBeMadeIsReported) {
  platform::write_file(dir_.path("html/player"), "a file where the folder belongs");
  const roster::PlayerTable players = four_players();
  TemplateExpander ex(players.player_count());
  EXPECT_FALSE(write_player_pages(standings_of(players), context(ex), &err_));
  EXPECT_EQ(err_.rfind("Cannot create directory " + platform::native_path("html/player") + ": ", 0),
            0u)
      << err_;
}

}  // namespace
}  // namespace rankgen
