#include "rankgen/intake/intake.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test_dir.h"
#include "rankgen/intake/page_check.h"
#include "rankgen/intake/saved_times.h"
#include "roster/roster_reader.h"

namespace rankgen {
namespace {

constexpr std::int32_t N = roster::kNoTime;

// A page listing all twenty stages, every Agent time `seconds`, plus `extra` (marks, say).
std::string good_page(int seconds, const std::string& extra = "") {
  std::string rows;
  for (std::string_view name : roster::stage_names) {
    rows += "<tr><td>" + std::string(name) + "</td><td>" + std::to_string(seconds) + "</td></tr>";
  }
  return "<html>" + extra + "<table>" + rows + "</table></html>";
}

std::string saved_file(int seconds) {
  std::string file;
  for (int s = 1; s <= 20; ++s)
    file += std::to_string(s) + ". " + std::to_string(seconds) + " 1200 1200\n";
  return file;
}

class TakeInPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test_dir_.root();
    std::filesystem::create_directories(root_ + "/lc");
  }
  // Adds a player whose page id is the name in lower case.
  roster::PlayerRecord& add(const std::string& name, const std::string& url = "http://x/",
                            bool moderator = false) {
    roster::PlayerRecord p;
    p.display_name = name;
    for (char c : name) p.page_id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    p.page_url = url;
    p.is_moderator = moderator;
    table_.records.push_back(p);
    return table_.records.back();
  }
  void write(const std::string& name, const std::string& content) {
    platform::write_file(root_ + "/lc/" + name, content);
  }
  std::string read(const std::string& name) { return platform::read_file(root_ + "/lc/" + name); }
  bool run() {
    return take_in_players(
        table_, text_, platform::WorkDir{root_}, [this](std::string_view m) { messages_ += m; },
        published_, &err_);
  }
  std::int32_t agent_total(int i) { return table_[i].difficulty[0].total_time; }

  const platform::TestDir test_dir_;
  std::string root_;
  roster::PlayerTable table_;
  PageText text_;
  std::string messages_;
  PublishedPlayers published_;  // no standings yet: every player is new
  platform::FatalError err_;
};

TEST_F(TakeInPlayersTest, FailedPagesAreReportedOnlyForPlayersWithAnAddress) {
  add("Anna");
  write("anna.htm", good_page(61));
  add("Bert");  // no page fetched
  write("bert.bak", saved_file(70));
  add("Cleo", "---");
  write("cleo.bak", saved_file(80));
  add("Dirk", "");  // empty address: nothing to fetch, but an address all the same
  write("dirk.bak", saved_file(90));
  add("Emil");
  write("emil.htm", "<table><tr><td>Dam 1:00<tr><td>Runway 1:00</table>");
  write("emil.bak", saved_file(95));

  ASSERT_TRUE(run()) << err_.message;
  EXPECT_EQ(messages_,
            "FAILED Bert\nFAILED Dirk\nError reading stage 'Facility' from Emil.\nFAILED Emil\n");
  EXPECT_EQ(agent_total(0), 20 * 61);
  EXPECT_EQ(read("anna.bak").substr(0, 15), " 1. 61 1200 120");
  EXPECT_EQ(agent_total(1), 20 * 70);
  EXPECT_EQ(agent_total(2), 20 * 80);
  EXPECT_EQ(agent_total(3), 20 * 90);
  EXPECT_EQ(agent_total(4), 20 * 95);
  // A saved file is rewritten only after a good reading.
  EXPECT_EQ(read("bert.bak"), saved_file(70));
}

// The run compares with what the last run saved, so the outcome must hold the saved file as it
// was before a good reading replaced it.
TEST_F(TakeInPlayersTest, OutcomesHoldTheSavedTimesFromBeforeTheRun) {
  add("Anna");  // first good reading: no saved file yet
  write("anna.htm", good_page(61));
  add("Bert");  // good reading, replaces a saved file
  write("bert.htm", good_page(62));
  write("bert.bak", saved_file(70));
  add("Cleo");  // failed: the saved times stand in
  write("cleo.bak", saved_file(80));
  add("Dora");  // good reading of the times saved already: the file is left, not read again
  write("dora.htm", good_page(64));
  std::string same;
  for (int s = 1; s <= 20; ++s)
    same += (s < 10 ? " " : "") + std::to_string(s) + ". 64 1200 1200\n";
  write("dora.bak", same);
  const std::string bert_before = read("bert.bak");
  for (int workers : {1, 3}) {
    write("bert.bak", bert_before);
    std::vector<IntakeOutcome> outcomes;
    ASSERT_TRUE(take_in_players(
        table_, text_, platform::WorkDir{root_}, [](std::string_view) {}, published_, &err_,
        workers, &outcomes))
        << err_.message;
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_TRUE(outcomes[0].read_well);
    EXPECT_FALSE(outcomes[0].had_saved_file) << workers;
    EXPECT_TRUE(outcomes[1].read_well);
    EXPECT_TRUE(outcomes[1].had_saved_file);
    EXPECT_EQ(outcomes[1].saved[0].stage_time[19], 70) << workers;
    EXPECT_EQ(table_[1].difficulty[0].stage_time[19], 62);
    EXPECT_EQ(outcomes[1].page[0].stage_time[19], 62);  // what lc/bert.bak holds now
    EXPECT_EQ(read("bert.bak").substr(0, 8), " 1. 62 1");
    EXPECT_FALSE(outcomes[2].read_well);
    EXPECT_TRUE(outcomes[2].had_saved_file);
    EXPECT_EQ(outcomes[2].saved[0].stage_time[0], 80);
    EXPECT_TRUE(outcomes[3].had_saved_file);
    EXPECT_EQ(outcomes[3].saved[0].stage_time[7], 64);
    // The same times, in the system's line ends (a file of other line ends is written anew).
    EXPECT_EQ(platform::read_text_file(root_ + "/lc/dora.bak"), same);
    std::filesystem::remove(root_ + "/lc/anna.bak");
  }
}

TEST_F(TakeInPlayersTest, MarksCountOnlyFromModeratorsWithAGoodPage) {
  add("Anna");
  write("anna.htm", good_page(61, "<!--ZOR INVALID Zack--!>"));  // not a moderator
  add("Mona", "http://x/", true);
  write("mona.htm", good_page(62, "<!--ZOR INVALID anna--!><!--ZOR INVALID Zack--!>"));
  add("Moritz", "http://x/", true);
  write("moritz.htm", "<!--ZOR INVALID Yann--!><table><tr><td>Dam 1:00</table>");
  write("moritz.bak", saved_file(63));
  add("Mute", "http://x/", true);
  write("mute.htm", good_page(64, "<!--ZOR INVALID zack--!>"));
  add("Yann");
  write("yann.htm", good_page(65));
  add("Zack");
  write("zack.htm", good_page(66));

  ASSERT_TRUE(run()) << err_.message;
  // Anna is marked by a moderator after her; Zack by two, which is the same as by one.
  const bool invalidated[] = {true, false, false, false, false, true};
  for (int i = 0; i < table_.player_count(); ++i) {
    EXPECT_EQ(table_[i].invalidated != 0, invalidated[i]) << table_[i].display_name;
    if (!invalidated[i]) continue;
    for (const roster::DifficultyBlock& block : table_[i].difficulty) {
      for (std::int32_t t : block.stage_time) EXPECT_EQ(t, N);
      EXPECT_EQ(block.total_time, roster::kNoTimeTotal);
    }
  }
  EXPECT_EQ(agent_total(4), 20 * 65);
  // The marked player's saved file keeps the times of the page.
  EXPECT_EQ(read("zack.bak").substr(0, 8), " 1. 66 1");
}

// A player the site never showed loses nothing by starting without times.
TEST_F(TakeInPlayersTest, NewPlayerWithoutSavedTimesGetsNone) {
  add("Anna");
  write("anna.htm", good_page(61));
  add("Bert");         // the page is not up yet
  add("Cleo", "---");  // no page at all
  add("Dora");
  write("dora.htm", "<table><tr><td>Dam 1:00</table>");
  roster::PlayerRecord none;
  roster::give_no_times(none);
  const std::string no_times(SavedTimesText(none).view());
  using Source = PublishedPlayers::Source;
  for (const PublishedPlayers& published :
       {PublishedPlayers(), PublishedPlayers(Source::kRead, {"anna", "zed"})}) {
    for (const char* name : {"bert.bak", "cleo.bak", "dora.bak"}) {
      std::filesystem::remove(root_ + "/lc/" + name);
    }
    messages_.clear();
    published_ = published;
    std::vector<IntakeOutcome> outcomes;
    ASSERT_TRUE(take_in_players(
        table_, text_, platform::WorkDir{root_}, [this](std::string_view m) { messages_ += m; },
        published_, &err_, 0, &outcomes))
        << err_.message;
    EXPECT_EQ(messages_,
              "FAILED Bert\n"
              "NEW PLAYER Bert HAS NO SAVED TIMES YET.\n"
              "NEW PLAYER Cleo HAS NO SAVED TIMES YET.\n"
              "Error reading stage 'Facility' from Dora.\n"
              "FAILED Dora\n"
              "NEW PLAYER Dora HAS NO SAVED TIMES YET.\n");
    for (int i = 1; i <= 3; ++i) {
      for (const roster::DifficultyBlock& block : table_[i].difficulty) {
        EXPECT_EQ(block.stage_time, none.difficulty[0].stage_time) << table_[i].display_name;
        EXPECT_EQ(block.total_time, roster::kNoTimeTotal);
      }
      EXPECT_FALSE(outcomes[static_cast<std::size_t>(i)].had_saved_file);
      EXPECT_EQ(platform::read_text_file(root_ + "/lc/" + table_[i].page_id + ".bak"), no_times);
    }
  }
}

// A published player's times would be lost, and a file that stands there unread may hold them.
TEST_F(TakeInPlayersTest, MissingSavedTimesStopTheRunUnlessThePlayerIsNew) {
  add("Anna");
  write("anna.htm", good_page(61));
  add("Bert", "---");
  add("Cleo");
  write("cleo.htm", good_page(62));
  using Source = PublishedPlayers::Source;
  struct Case {
    const char* what;
    PublishedPlayers published;
    bool folder;  // a folder stands where Bert's saved file goes
    std::string reason;
  };
  const std::string file = platform::native_path("lc/bert.bak");
  const Case cases[] = {
      {"published", PublishedPlayers(Source::kRead, {"anna", "bert"}), false,
       file + ": No such file or directory"},
      {"standings unreadable", PublishedPlayers(Source::kUnreadable, {}), false,
       file + ": No such file or directory"},
      // Windows refuses to open a folder as a file with "Permission denied".
      {"new, but a folder stands there", PublishedPlayers(), true,
       file + (platform::kIsWindows ? ": Permission denied" : ": Is a directory")},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(root_ + "/lc/bert.bak");
    if (c.folder) std::filesystem::create_directories(root_ + "/lc/bert.bak");
    std::filesystem::remove(root_ + "/lc/cleo.bak");
    messages_.clear();
    published_ = c.published;
    EXPECT_FALSE(run()) << c.what;
    EXPECT_EQ(err_.message, "ERROR READING BACKUP FOR Bert.") << c.what;
    EXPECT_EQ(err_.reason, c.reason) << c.what;
    EXPECT_EQ(messages_, "") << c.what;
    EXPECT_NE(read("anna.bak"), "");
    EXPECT_EQ(std::filesystem::is_directory(root_ + "/lc/bert.bak"), c.folder) << c.what;
    EXPECT_FALSE(std::filesystem::exists(root_ + "/lc/cleo.bak")) << c.what;
  }
}

// What a check plugs into the intake: each page as the run reads it (on the workers) and each
// player as the run settles it (in order).
class IntakeRecorder : public IntakeObserver {
 public:
  explicit IntakeRecorder(int players) : dam_line(static_cast<std::size_t>(players), -1) {}
  void start(const roster::MinimumTimes&) override {}
  void page_read(const roster::PlayerTable&, int index, const ScannedPage& page) override {
    const std::size_t dam = page.text.find("dam");
    if (page.reads_well && dam != std::string_view::npos) {
      dam_line[static_cast<std::size_t>(index)] = line_of_text_offset(*page.line_ends, dam);
    }
  }
  void settled(const roster::PlayerTable&, int index, const PlayerSettled& how) override {
    order.push_back(index);
    told.push_back(how);
  }
  std::vector<int> dam_line;  // per player, the page line of its first stage row
  std::vector<int> order;
  std::vector<PlayerSettled> told;
};

// A check's intake writes nothing and stops at nothing: what the run would stop at is told, and
// the players after it are taken in as the run would take them.
TEST_F(TakeInPlayersTest, CheckWritesNothingAndTellsWhereTheRunWouldStop) {
  std::string spread = good_page(61);
  for (std::size_t at = 0; (at = spread.find("<tr>", at)) != std::string::npos; at += 2) {
    spread.insert(at, "\n");
  }
  add("Anna");
  write("anna.htm", spread);  // the Dam row on line 2
  write("anna.bak", saved_file(70));
  add("Bert");
  write("bert.bak", saved_file(71));  // no page: the saved times serve
  add("Cid");                         // shown by the site, neither page nor saved times
  add("Dora");                        // new to the site
  add("Eve", "http://x/", true);
  write("eve.htm", good_page(63, "<!--ZOR INVALID Anna--!>"));
  add("Fay");
  write("fay.htm", good_page(64));
  std::filesystem::create_directories(root_ + "/lc/fay.bak");
  published_ = PublishedPlayers(PublishedPlayers::Source::kRead, {"anna", "bert", "cid"});
  const std::set<std::string> before = platform::entries(root_);
  const std::string anna_saved = read("anna.bak");
  for (int workers : {1, 4}) {
    for (roster::PlayerRecord& p : table_.records) p.invalidated = 0;
    IntakeRecorder recorder(table_.player_count());
    IntakeMode mode;
    mode.observer = &recorder;
    std::vector<IntakeOutcome> outcomes;
    ASSERT_TRUE(take_in_players(
        table_, text_, platform::WorkDir{root_}, [](std::string_view) {}, published_, &err_,
        workers, &outcomes, roster::kNoMinimumTimes, nullptr, nullptr, mode))
        << err_.message;
    EXPECT_EQ(platform::entries(root_), before);
    EXPECT_EQ(read("anna.bak"), anna_saved);
    EXPECT_EQ(recorder.order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(recorder.told.size(), 6u);
    EXPECT_EQ(recorder.dam_line[0], 2);
    EXPECT_EQ(recorder.dam_line[4], 1);
    EXPECT_EQ(recorder.told[0].replace_error, 0);
    EXPECT_TRUE(outcomes[0].read_well);
    EXPECT_EQ(outcomes[0].saved[0].stage_time[0], 70);  // what the run would compare with
    EXPECT_TRUE(recorder.told[1].saved_times_loaded);
    EXPECT_EQ(agent_total(1), 20 * 71);
    EXPECT_EQ(recorder.told[2].read_stop, "ERROR READING BACKUP FOR Cid.");
    EXPECT_EQ(agent_total(2), roster::kNoTimeTotal);
    EXPECT_TRUE(recorder.told[3].new_player);
    EXPECT_EQ(recorder.told[3].replace_error, 0);
    EXPECT_NE(recorder.told[5].replace_error, 0);  // a folder where the saved file goes
    EXPECT_EQ(agent_total(5), 20 * 64);
    // The marks count as in the run.
    EXPECT_NE(table_[0].invalidated, 0);
    EXPECT_EQ(agent_total(0), roster::kNoTimeTotal);
  }
}

// The run reads its other files while the pages are read: that must come before anything of any
// player is settled, the published players it reads must be the ones the settling uses, and a
// stop there must leave no message and no saved file of the intake.
TEST_F(TakeInPlayersTest, WhileReadingComesBeforeAnyPlayerIsSettled) {
  add("Anna");
  write("anna.htm", good_page(61));
  add("Bert");  // neither page nor saved times: a stop once the site has shown him
  for (int workers : {1, 4}) {
    for (bool goes_on : {true, false}) {
      std::filesystem::remove(root_ + "/lc/anna.bak");
      messages_.clear();
      err_ = {};
      published_ = PublishedPlayers();  // as if nothing was published: Bert would be new
      bool called = false;
      IntakeMode mode;
      mode.while_reading = [&] {
        called = true;
        EXPECT_EQ(messages_, "");
        EXPECT_FALSE(std::filesystem::exists(root_ + "/lc/anna.bak"));
        published_ = PublishedPlayers(PublishedPlayers::Source::kRead, {"anna", "bert"});
        return goes_on;
      };
      EXPECT_FALSE(take_in_players(
          table_, text_, platform::WorkDir{root_}, [this](std::string_view m) { messages_ += m; },
          published_, &err_, workers, nullptr, roster::kNoMinimumTimes, nullptr, nullptr, mode));
      EXPECT_TRUE(called);
      EXPECT_EQ(messages_, goes_on ? "FAILED Bert\n" : "") << workers;
      EXPECT_EQ(std::filesystem::exists(root_ + "/lc/anna.bak"), goes_on) << workers;
      EXPECT_EQ(err_.message.empty(), !goes_on) << err_.message;
    }
  }
}

// Most nights a player's times are those of the last run: a saved file that already holds them
// is left in place (same inode); any other content, a damaged file included, is replaced.
TEST_F(TakeInPlayersTest, UnchangedTimesLeaveTheSavedFileInPlace) {
  add("Anna");
  write("anna.htm", good_page(61));
  ASSERT_TRUE(run()) << err_.message;
  const std::string saved = read("anna.bak");
  auto inode = [this] {
    struct stat st {};
    EXPECT_EQ(::stat((root_ + "/lc/anna.bak").c_str(), &st), 0);
    return st.st_ino;
  };
  const auto first = inode();
  ASSERT_TRUE(run()) << err_.message;
  EXPECT_EQ(inode(), first);
  EXPECT_EQ(read("anna.bak"), saved);

  for (const std::string& damaged :
       {saved + "\n", saved.substr(0, saved.size() - 1), std::string("junk"), std::string()}) {
    write("anna.bak", damaged);
    ASSERT_TRUE(run()) << err_.message;
    EXPECT_EQ(read("anna.bak"), saved) << "was: " << damaged;
  }
  write("anna.htm", good_page(62));
  ASSERT_TRUE(run()) << err_.message;
  const std::string changed = platform::read_text_file(root_ + "/lc/anna.bak");
  EXPECT_TRUE(changed.ends_with("\n20. 62 1200 1200\n")) << changed;
  EXPECT_EQ(messages_, "");
}

TEST_F(TakeInPlayersTest, SavedFileThatCannotBeWrittenStopsTheRun) {
  add("Anna");
  write("anna.htm", good_page(61));
  add("Bert");
  write("bert.htm", good_page(62));
  write("bert.bak", saved_file(70));
  add("Cleo");
  write("cleo.htm", good_page(63));
  write("cleo.bak", saved_file(71));
  // Bert's saved file cannot be replaced (a directory stands in its place).
  std::filesystem::remove(root_ + "/lc/bert.bak");
  std::filesystem::create_directories(root_ + "/lc/bert.bak/keep");
  EXPECT_FALSE(run());
  EXPECT_EQ(err_.message, "ERROR BACKING UP Bert");
  EXPECT_TRUE(err_.reason.starts_with(platform::native_path("lc/bert.bak") + ": ")) << err_.reason;

  roster::PlayerRecord anna;
  anna.page_id = "anna";
  std::string err;
  ASSERT_TRUE(load_saved_times(anna, platform::WorkDir{root_}, &err));
  EXPECT_EQ(anna.difficulty[0].total_time, 20 * 61);
  EXPECT_EQ(read("cleo.bak"), saved_file(71));
  for (const auto& entry : std::filesystem::directory_iterator(root_ + "/lc")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left " << entry.path();
  }
}

// Everything a run leaves: its result, its messages, the records and every file in lc/.
struct IntakeOutcome {
  bool ok = false;
  std::string err, messages;
  std::vector<std::string> records;
  std::map<std::string, std::string> files;
};

IntakeOutcome take_in(const std::string& root, roster::PlayerTable table,
                      const PublishedPlayers& published, int workers) {
  IntakeOutcome out;
  PageText text;
  platform::FatalError err;
  out.ok = take_in_players(
      table, text, platform::WorkDir{root}, [&out](std::string_view m) { out.messages += m; },
      published, &err, workers);
  out.err = err.message + "|" + err.reason;
  for (const roster::PlayerRecord& p : table.records) {
    std::string r = p.display_name + (p.invalidated ? " invalidated" : "");
    for (const roster::DifficultyBlock& block : p.difficulty) {
      for (std::int32_t t : block.stage_time) r += " " + std::to_string(t);
      r += " total " + std::to_string(block.total_time);
    }
    out.records.push_back(r);
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/lc")) {
    std::string name = entry.path().lexically_relative(root).string();
    out.files[name] = entry.is_directory() ? "<dir>" : platform::read_file(entry.path().string());
  }
  return out;
}

// Random communities of every kind of player (good pages, pages short of a stage, players without
// a page or without an address, new players without either, moderators marking anyone), some with
// a fatal stop at a random player: a saved file that cannot be read or one that cannot be
// replaced. Several workers must leave exactly what one leaves.
TEST(TakeInPlayers, WorkersAgreeWithOneOnGeneratedCommunities) {
  std::mt19937 rng(2024);
  const platform::TestDir test_dir;
  const std::string& base = test_dir.root();
  for (int round = 0; round < 30; ++round) {
    const int n = 10 + static_cast<int>(rng() % 60);
    const int fatal = rng() % 3 ? static_cast<int>(rng() % n) : -1;
    roster::PlayerTable table;
    std::map<std::string, std::string> files;  // name in lc/ -> content; "" for a folder
    std::vector<std::string> published;
    for (int i = 0; i < n; ++i) {
      roster::PlayerRecord p;
      p.page_id = "p" + std::to_string(i);
      p.display_name = "Player " + std::to_string(i);
      p.page_url = "http://x/";
      const unsigned kind = rng() % 10;
      const std::string page = p.page_id + ".htm", saved = p.page_id + ".bak";
      if (i != fatal && kind == 8 && rng() % 2) {
        table.records.push_back(p);  // new: neither page nor saved file, and never published
        continue;
      }
      published.push_back(p.page_id);
      if (i == fatal) {
        if (rng() % 2) {
          files[page] = good_page(40 + i);
          files[saved] = "";  // a folder: the saved file cannot be replaced
        }                     // else neither page nor saved file
      } else if (kind < 5) {
        p.is_moderator = rng() % 4 == 0;
        std::string marks;
        for (int m = 0; p.is_moderator && m < 3; ++m) {
          marks += "<!--ZOR INVALID player " + std::to_string(rng() % n) + "--!>";
        }
        std::string source = good_page(1 + static_cast<int>(rng() % 500), marks);
        if (rng() % 5 == 0) source = std::regex_replace(source, std::regex("</tr>"), "</tr>\r\n");
        files[page] = source;
        if (rng() % 2) files[saved] = saved_file(static_cast<int>(rng() % 600));
      } else if (kind < 7) {
        files[page] = "<table><tr><td>Dam 1:00<tr><td>Facility 2:00</table>";
        files[saved] = saved_file(static_cast<int>(rng() % 600));
      } else {
        if (kind == 9) p.page_url = "---";
        files[saved] = saved_file(static_cast<int>(rng() % 600));
      }
      table.records.push_back(p);
    }
    std::vector<IntakeOutcome> outcomes;
    for (int workers : {1, 2 + static_cast<int>(rng() % 4)}) {
      const std::string root = base + "/w" + std::to_string(workers);
      std::filesystem::remove_all(root);
      std::filesystem::create_directories(root + "/lc");
      for (const auto& [name, content] : files) {
        if (name.ends_with(".bak") && content.empty()) {
          std::filesystem::create_directories(root + "/lc/" + name + "/keep");
        } else {
          platform::write_file(root + "/lc/" + name, content);
        }
      }
      outcomes.push_back(take_in(
          root, table, PublishedPlayers(PublishedPlayers::Source::kRead, published), workers));
    }
    const IntakeOutcome &one = outcomes[0], &many = outcomes[1];
    ASSERT_EQ(one.ok, fatal < 0) << "round " << round << ": " << one.err;
    EXPECT_EQ(many.ok, one.ok) << "round " << round;
    EXPECT_EQ(many.err, one.err) << "round " << round;
    EXPECT_EQ(many.messages, one.messages) << "round " << round;
    EXPECT_EQ(many.records, one.records) << "round " << round;
    EXPECT_EQ(many.files, one.files) << "round " << round;
  }
}

// The example community: every page, saved file and mark of examples/ as the run sees them.
TEST(TakeInPlayers, ExampleCommunity) {
  const platform::TestDir test_dir;
  const std::string& root = test_dir.root();
  std::filesystem::copy(PROJECT_SOURCE_DIR "/examples/roster.txt", root);
  std::filesystem::copy(PROJECT_SOURCE_DIR "/examples/lc", root + "/lc");
  platform::WorkDir dir{root};
  roster::PlayerTable table;
  std::string err;
  ASSERT_TRUE(roster::read_roster(dir, &table, &err)) << err;
  PageText text;
  std::string messages;
  platform::FatalError stop;
  ASSERT_TRUE(take_in_players(
      table, text, dir, [&](std::string_view m) { messages += m; }, PublishedPlayers(), &stop))
      << stop.message;
  EXPECT_EQ(messages,
            "FAILED Jonas Wade\n"
            "Error reading stage 'Frigate' from Tomas.\n"
            "FAILED Tomas\n");
  for (const roster::PlayerRecord& p : table.records) {
    EXPECT_EQ(p.invalidated, p.page_id == "rasmus" ? 1 : 0) << p.page_id;
    // Every player ends with some time on Agent except the invalidated one.
    if (p.page_id != "rasmus") {
      EXPECT_LT(p.difficulty[0].total_time, roster::kNoTimeTotal) << p.page_id;
    }
  }
}

}  // namespace
}  // namespace rankgen
