#include "rankgen/pages/records_page.h"

#include <filesystem>

#include "platform/system.h"
#include "rankgen/pages/page_test_support.h"
#include "rankgen/pages/player_pages.h"

namespace rankgen {
namespace {

RecordStep step(std::string_view date, std::int32_t time, std::vector<std::string> holders) {
  RecordStep s;
  s.date = date;
  s.day = day_of_date(date);
  s.time = time;
  s.holders = std::move(holders);
  return s;
}

PlayerStep player_step(std::string_view date, int stage, int difficulty, PlayerStepKind kind,
                       std::int32_t old_time, std::int32_t new_time) {
  PlayerStep s;
  s.date = date;
  s.day = day_of_date(date);
  s.stage = stage;
  s.difficulty = difficulty;
  s.kind = kind;
  s.old_time = old_time;
  s.new_time = new_time;
  return s;
}

class RecordsPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    platform::write_file(dir_.path(platform::kRecordsTemplate),
                         platform::read_file(testdata("records_test.bak")));
    // Dam on Agent came down twice and is shared now; Dam on Secret Agent has one line; every
    // other stage has none.
    story_.records[0][0] = {step("2026-11-02", 90, {"Cy"}), step("2026-12-01", 60, {"Ada"}),
                            step("2026-12-20", 60, {"Ada", "bo <b>B</b>"})};
    story_.records[0][1] = {step("2026-12-20", 599, {"Cy"})};
    story_.first_record_day = day_of_date("2026-11-02");
    story_.first_record_date = "2026-11-02";
    story_.last_record_day = day_of_date("2026-12-20");
    story_.last_record_date = "2026-12-20";
    story_.players.resize(4);
    story_.players[2] = {
        player_step("2026-11-02", 0, 0, PlayerStepKind::kRecord, roster::kNoTime, 90),
        player_step("2026-12-01", 0, 0, PlayerStepKind::kBetter, 90, 75),
        player_step("2026-12-20", 0, 1, PlayerStepKind::kNewTime, roster::kNoTime, 599)};
  }

  PageContext story_context(TemplateExpander& expander) const {
    PageContext c = context(expander);
    c.story = &story_;
    return c;
  }

  Story story_;
};

// The records in words come from the standings, the steps from the story; a stage without a
// record line says so, and one where nobody has a time below 20:00 has no record in words.
TEST_F(RecordsPageTest, EveryValueOfThePage) {
  const roster::PlayerTable players = four_players();
  TemplateExpander ex(players.player_count());
  ASSERT_TRUE(write_records_page(standings_of(players), story_context(ex), &err_)) << err_;
  expect_golden("html/records.htm", "records.htm");
}

TEST_F(RecordsPageTest, WordsForTheRecord) {
  roster::PlayerTable players = four_players();
  time_of(players, 3, 0, 0) = 60;
  const Standings& standings = standings_of(players);
  EXPECT_EQ(record_words(standings, 0, 0), "The record is 1:00, shared by Ada, bo and Fay.");
  EXPECT_EQ(record_words(standings, 0, 1), "The record is 9:59, held by Cy.");
  EXPECT_EQ(record_words(standings, 1, 0), "No record yet: nobody has a time below 20:00.");
}

TEST_F(RecordsPageTest, NothingWithoutTheTemplate) {
  std::filesystem::remove(dir_.path(platform::kRecordsTemplate));
  const roster::PlayerTable players = four_players();
  TemplateExpander ex(players.player_count());
  ASSERT_TRUE(write_records_page(standings_of(players), story_context(ex), &err_)) << err_;
  EXPECT_FALSE(std::filesystem::exists(dir_.path("html/records.htm")));
}

// The player page's pictures stand at points after its date: a template that has them gets the
// points chart, the timeline and its table; one that ends at the date is written as before.
TEST_F(RecordsPageTest, PlayerPicturesAfterTheDate) {
  platform::write_file(dir_.path(platform::kPlayerTemplate),
                       platform::read_file(testdata("player_pictures_test.bak")));
  const roster::PlayerTable players = four_players();
  TemplateExpander ex(players.player_count());
  ASSERT_TRUE(write_player_pages(standings_of(players), story_context(ex), &err_)) << err_;
  const std::string cy = page("html/player/Cy.htm");
  EXPECT_NE(cy.find("<div><svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart points-chart\""),
            std::string::npos);
  EXPECT_NE(cy.find("<div><svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart timeline\""),
            std::string::npos);
  EXPECT_NE(cy.find("<tr><td>2026-12-01</td><td>Dam</td><td>Agent</td><td>better</td>"
                    "<td class=\"num\">1:30</td><td class=\"num\">1:15</td></tr>"),
            std::string::npos);
  const std::string ada = page("html/player/Ada.htm");
  EXPECT_NE(ada.find("<div><p class=\"no-story\">The history holds no new or better time of this "
                     "player yet.</p></div>\n\n"),
            std::string::npos);

  // The same template without the three points after the date.
  std::string before = platform::read_file(testdata("player_pictures_test.bak"));
  before.resize(before.find("<p>***</p>\n") + 11);
  platform::write_file(dir_.path(platform::kPlayerTemplate), before);
  TemplateExpander ex2(players.player_count());
  ASSERT_TRUE(write_player_pages(standings_of(players), story_context(ex2), &err_)) << err_;
  EXPECT_EQ(page("html/player/Cy.htm").find("<svg"), std::string::npos);
}

}  // namespace
}  // namespace rankgen
