#include "rankgen/exports/standings_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "platform/atomic_writer.h"
#include "platform/messages.h"
#include "platform/test_dir.h"
#include "rankgen/standings/test_communities.h"

namespace rankgen {
namespace {

std::string testdata(const std::string& name) {
  return std::string(TEST_SOURCE_DIR) + "/testdata/" + name;
}

class StandingsExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_dir_.work_dir();
    ASSERT_TRUE(platform::ensure_directory(dir_.path("html")));
  }

  void write(const roster::PlayerTable& players) {
    compute_standings(players, standings_);
    platform::AtomicBatch files;
    ASSERT_TRUE(write_standings_exports(standings_, dir_, files, fixed_clock(), &err_)) << err_;
    ASSERT_TRUE(files.commit(&err_)) << err_;
  }

  /// Compares html/`name` with testdata/`golden` (RANKGEN_UPDATE_GOLDEN rewrites it). The golden
  /// JSON files are also checked against the schema by the exports test. The JSON has the
  /// system's line ends; the CSV has CR LF on every system.
  /// The golden JSON's date is that of the fixed clock in UTC; the clock's own offset, which on
  /// Windows is that of the machine's zone, is checked here and then stands in for it.
  void expect_golden(const std::string& name, const std::string& golden) const {
    const std::string path = dir_.path("html/" + name);
    if (name.ends_with(".csv")) {
      platform::expect_golden(platform::read_file(path), testdata(golden));
      return;
    }
    std::string text = platform::read_text_file(path);
    const std::string date = "\"date\":\"" + rfc3339_time(fixed_clock()()) + "\"";
    const std::size_t at = text.find(date);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 80);
    text.replace(at, date.size(), "\"date\":\"2024-06-07T15:04:09+00:00\"");
    platform::expect_golden(text, testdata(golden));
  }

  const platform::TestDir test_dir_;
  platform::WorkDir dir_;
  Standings standings_;
  std::string err_;
};

// Ties, no time, a time above the no-time value, an invalidated player (Fay), the roster's marks
// for no address, and texts that are not UTF-8 or need quoting.
TEST_F(StandingsExportTest, FourPlayers) {
  roster::PlayerTable players = four_players();
  players[0].display_name = "Ada \"A\", \xC3\xA9";
  players[1].display_name = "bo \xE9";
  players[1].page_url = std::string(roster::kNoPageUrl);
  players[1].email = std::string(roster::kNoEmail);
  players[2].page_id = "cy\xFF";
  players[2].is_moderator = 1;
  players[3].invalidated = 1;
  write(players);
  expect_golden("standings.json", "four_players.json");
  expect_golden("times.csv", "four_players.csv");
}

// A best time of 20:00 or more is no record: a null time and no holders, and no player lists it
// or counts it (the records page still shows such a best with its holders).
TEST_F(StandingsExportTest, BestsAtOrOverNoTimeAreNoRecords) {
  roster::PlayerTable players;
  players.records = {player("Ada", "#FF8080", "AD"), player("bo", "#80FF80", "BO")};
  time_of(players, 0, 0, 0) = 1300;
  time_of(players, 1, 0, 0) = 1300;
  time_of(players, 0, 0, 1) = 1199;
  update_totals(players);
  write(players);
  const std::string json = platform::read_text_file(dir_.path("html/standings.json"));
  for (const std::string_view record : {
           R"({"stage":0,"difficulty":0,"time":null,"holders":[]})",
           R"({"stage":0,"difficulty":1,"time":1199,"holders":[0]})",
           R"({"stage":0,"difficulty":2,"time":null,"holders":[]})",
           R"("records":1,"untied_records":1},{"times":[null)",
           R"("records":[{"stage":0,"difficulty":1,"shared":false}]})",
           R"("records":0,"untied_records":0}],"overall")",
           R"("records":[]})",
       }) {
    EXPECT_NE(json.find(record), std::string::npos) << record;
  }
}

// Each part of a file is written into room reserved from its fields' widest forms: every number
// eleven characters, every text escaped byte by byte, every record held. No computed standings
// reach that, so they are made by hand. The room itself is checked where requirements are (the
// sanitizer build); here, that the widest forms come out whole.
TEST_F(StandingsExportTest, WidestFieldsComeOutWhole) {
  constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
  roster::PlayerTable players;
  roster::PlayerRecord& who = players.records.emplace_back();
  for (std::string* text :
       {&who.page_id, &who.display_name, &who.aux_text, &who.color, &who.page_url, &who.email}) {
    *text = std::string(40, '\x01') + std::string(40, '"');
  }
  Standings& st = standings_;
  st.table = &players;
  st.player_count = 1;
  PlayerStandings& p = st.players.emplace_back();
  for (auto& stage : p.stage) stage.fill({kLowest, kLowest, true, kLowest});
  const Placing lowest{kLowest, kLowest, true};
  p.difficulty_points.fill(lowest);
  p.difficulty_time.fill(lowest);
  p.overall_points = p.overall_time = lowest;
  p.timed_records.record_count.fill(kLowest);
  p.timed_records.untied_count.fill(kLowest);
  for (auto& stage : st.best) stage.fill({kLowest, 0, 1});
  st.holder_list = {0};

  platform::AtomicBatch files;
  ASSERT_TRUE(write_standings_exports(st, dir_, files, fixed_clock(), &err_)) << err_;
  ASSERT_TRUE(files.commit(&err_)) << err_;
  const std::string json = platform::read_text_file(dir_.path("html/standings.json"));
  std::string text = "\"";
  for (int k = 0; k < 40; ++k) text += "\\u0001";
  for (int k = 0; k < 40; ++k) text += "\\\"";
  text += '"';
  for (const std::string& part : {
           "{\"page_id\":" + text + ",\"name\":" + text,
           "\"email\":" + text + ",\"latin1\":[],",
           std::string("\"times\":[-2147483648,"),
           std::string(
               "\"untied_records\":-2147483648}],\"overall\":{\"points_total\":-2147483648,"),
           std::string("{\"stage\":19,\"difficulty\":2,\"shared\":false}]}"),
           std::string("\"time\":-2147483648,\"holders\":[0]}]}"),
       }) {
    EXPECT_NE(json.find(part), std::string::npos) << part;
  }
  const std::string csv = platform::read_file(dir_.path("html/times.csv"));
  const std::string field = "\"" + std::string(40, '\x01') + std::string(80, '"') + "\"";
  const std::string lowest_text = "-2147483648";
  std::string egypt = field + "," + field + ",20,Egypt";
  for (int k = 0; k < 9; ++k) egypt += "," + lowest_text;
  EXPECT_TRUE(csv.ends_with(egypt + "\r\n")) << csv.substr(csv.size() - 200);
}

TEST_F(StandingsExportTest, EmptyRosterHasNoPlayersAndNoRecords) {
  write(roster::PlayerTable{});
  expect_golden("standings.json", "no_players.json");
  EXPECT_EQ(platform::read_file(dir_.path("html/times.csv")),
            "page_id,name,stage,stage_name,agent_seconds,agent_place,agent_points,"
            "secret_agent_seconds,secret_agent_place,secret_agent_points,00_agent_seconds,"
            "00_agent_place,00_agent_points\r\n");
}

TEST_F(StandingsExportTest, FileThatCannotBeCreatedIsOneMessage) {
  ASSERT_TRUE(platform::ensure_directory(dir_.path("html/standings.json")));
  const roster::PlayerTable players = four_players();
  compute_standings(players, standings_);
  // Found when the run puts its files in place: neither file replaces its previous version.
  platform::AtomicBatch files;
  ASSERT_TRUE(write_standings_exports(standings_, dir_, files, fixed_clock(), &err_)) << err_;
  std::string failed;
  EXPECT_FALSE(files.commit(&err_, &failed));
  const std::string message = platform::cannot("write", failed, err_);
  EXPECT_EQ(
      message.rfind("Cannot write file " + platform::native_path("html/standings.json") + ": ", 0),
      0u)
      << message;
  EXPECT_FALSE(std::filesystem::exists(dir_.path("html/times.csv")));
}

}  // namespace
}  // namespace rankgen
