#include "rankgen/run/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fetchgen/fetch_script.h"
#include "rankgen/changes/history.h"
#include "rankgen/run/record_changes.h"
#include "rankgen/run/run.h"
#include "rankgen/run/run_test_support.h"

namespace rankgen {
namespace {

using Lines = std::vector<std::string>;

// The lines of `text`, the files in lc/ and html/ that they name written with "/" as on POSIX,
// so that one expectation serves every system.
Lines lines_of(const std::string& text) {
  Lines lines;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    std::string line = text.substr(begin, end - begin);
    for (const char* folder : {"lc", "html"}) {
      const std::string posix = std::string(folder) + "/";
      const std::string native = platform::native_path(posix);
      for (std::size_t at = 0; (at = line.find(native, at)) != std::string::npos;) {
        line.replace(at, native.size(), posix);
        at += posix.size();
      }
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return lines;
}

// The lines that name a problem, and those that name a change the run would record.
Lines problems_of(const Lines& lines) {
  Lines out;
  for (const std::string& line : lines) {
    if (!line.starts_with("CHANGE ")) out.push_back(line);
  }
  return out;
}
Lines changes_of(const Lines& lines) {
  Lines out;
  for (const std::string& line : lines) {
    if (line.starts_with("CHANGE ")) out.push_back(line);
  }
  return out;
}

class CheckTest : public ExampleCommunityTest {
 protected:
  // The changes the history in the folder holds, each as the check names it.
  Lines recorded_changes() {
    History history;
    read_history(path("changes.txt"), &history, [](std::string_view) {});
    Lines out;
    for (const HistoryLine& line : history.lines) {
      if (line.entry) out.push_back(change_message(line.read.change));
    }
    return out;
  }

  // Checks the folder and asserts that it wrote nothing: every file and folder, hidden ones
  // included, is there with the bytes it had, and nothing was added.
  int check() {
    const auto before = snapshot(dir_.root);
    messages_.clear();
    const int status = check_rankgen(options());
    EXPECT_EQ(snapshot(dir_.root), before);
    return status;
  }
};

// Besides its problems, the example's first run records its new players and their records: the
// check names exactly what that run then records.
TEST_F(CheckTest, TheExampleCommunityShowsWhatItPlants) {
  EXPECT_EQ(check(), 1);
  const Lines checked = lines_of(messages_);
  EXPECT_EQ(problems_of(checked),
            (Lines{
                "DOUBT Jonas Wade: roster.txt:133: the page address line is empty: the fetch "
                "script fetches an empty address for the player; write \"---\" for a player "
                "without a page",
                "MARK Ingrid Falk: lc/ingrid.htm:6: <!--ZOR INVALID Rasmus--!> voids Rasmus",
                "FAILED Jonas Wade: lc/wade.htm: the page does not exist; the roster gives an "
                "empty page address (roster.txt line 133): write \"---\" there for a player "
                "without a page",
                "NEAR-MISS Marit Lund: lc/marit.htm:5: <!--ZOR INVALID Kasimir--> is no mark: it "
                "ends with \"-->\", a mark with \"--!>\"; written <!--ZOR INVALID Kasimir--!> it "
                "would void Kasimir",
                "NEAR-MISS Marit Lund: lc/marit.htm:6: <!--ZOR INVALID kasimir --!> voids nobody: "
                "the spaces around the name are part of it; written <!--ZOR INVALID kasimir--!> "
                "it would void Kasimir",
                "DOUBT Penelope Vale: lc/penelope.htm:29: a second times table is never read: its "
                "rows (\"dam 1:08\") come after the 'Egypt' row that ends the reading",
                "FAILED Tomas: lc/tomas.htm:10: stage 'Frigate' not found: the stage rows end "
                "with 'Silo' here",
            }));
  EXPECT_FALSE(std::filesystem::exists(path("html")));
  EXPECT_FALSE(changes_of(checked).empty());
  run_rankgen(options());
  EXPECT_EQ(recorded_changes(), changes_of(checked));
}

// The check renders the pages on several threads, as the run does, yet names each part of the
// site that would stop the run once, at its first page, in the site's order; the player pages,
// whose folder cannot be made, are named once for the folder.
TEST_F(CheckTest, StopsOfTheSiteAreNamedOncePerPartInTheSiteOrder) {
  ASSERT_EQ(run_rankgen(options()), 0) << messages_;
  for (const char* name : {"records.bak", "diff.bak", "stage.bak"}) {
    std::string text = platform::read_file(path(name));
    platform::write_file(path(name), text.erase(text.rfind("***"), 3));
  }
  std::filesystem::remove_all(path("html/player"));
  platform::write_file(path("html/player"), "a file where the folder goes");
  EXPECT_EQ(check(), 1);
  Lines stops;
  for (const std::string& line : lines_of(messages_)) {
    if (line.starts_with("STOP")) stops.push_back(line);
  }
  const auto short_of_points = [](const char* name, const char* page) {
    return "STOP: Template " + std::string(name) +
           " has too few substitution points (\"***\") for html/" + page +
           "; the page was not written";
  };
  EXPECT_EQ(stops, (Lines{
                       short_of_points("stage.bak", "stage1.htm"),
                       short_of_points("diff.bak", "diffp-1.htm"),
                       "STOP: Cannot create directory html/player: Not a directory",
                       short_of_points("records.bak", "records.htm"),
                   }));
}

// A small community that a run takes without a word: the example templates, two players with
// good pages and saved times that hold the pages' times (Bea a moderator), and Cal without a
// page, with saved times; the site has shown all three.
class BrokenCommunityTest : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    std::filesystem::remove_all(path("lc"));
    std::filesystem::create_directory(path("lc"));
    platform::write_file(path("roster.txt"),
                         "ann\nAnn\nA\n#FFFFFF\nhttp://example.org/ann\n???\n\n\n"
                         "bea\nBea\nB\n#FFFFFF\nhttp://example.org/bea\n???\nMOD \n\n"
                         "cal\nCal\nC\n#FFFFFF\n---\n???\n\n\n-1\n");
    for (const char* id : {"ann", "bea", "cal"}) {
      platform::write_file(path(platform::saved_times_name(id)), saved_times());
    }
    write_page("ann", page());
    write_page("bea", page());
    std::filesystem::create_directory(path("html"));
    platform::write_file(path(platform::standings_json_name()),
                         R"({"players":[{"page_id":"ann"},{"page_id":"bea"},{"page_id":"cal"}]})");
  }
  void write_page(const std::string& id, const std::string& text) {
    platform::write_file(path(platform::player_page_name(id)), text);
  }
  // A good page; `row` replaces the cells of stage `stage` ("" keeps them, "DROP" drops the row).
  // Its first line is "<table>", the row of stage s is on line s + 2.
  static std::string page(int stage = -1, const std::string& row = "",
                          const std::string& before = "") {
    std::string text = before + "<table>\n";
    for (int s = 0; s < roster::kStageCount; ++s) {
      if (s == stage && row == "DROP") continue;
      text += "<tr><td>" + std::string(roster::stage_names[s]) + "</td>" +
              (s == stage ? row : "<td>1:00</td><td>1:10</td><td>1:20</td>") + "</tr>\n";
    }
    return text + "</table>\n";
  }
  static std::string saved_times() {
    std::string text;
    for (int s = 1; s <= roster::kStageCount; ++s) {
      text += (s < 10 ? " " : "") + std::to_string(s) + ". 60 70 80\n";
    }
    return text;
  }
  // Runs rankgen and then fetchgen on the folder the check saw: the run prints FAILED for exactly
  // the players the check says FAILED of, and each program stops (with the message the check
  // quotes in its first STOP line of that program) exactly when the check says so.
  void expect_the_run_and_fetchgen_agree(const Lines& checked, const std::string& what) {
    messages_.clear();
    const int run_status = run_rankgen(options());
    Lines failed_by_run;
    for (const std::string& line : lines_of(messages_)) {
      if (line.starts_with("FAILED ")) failed_by_run.push_back(line);
    }
    const std::string run_stop = run_status == 0 ? "" : lines_of(last_message()).front();
    messages_.clear();
    const int fetch_status = fetchgen::write_fetch_scripts(dir_, options().messages);
    const std::string fetch_stop = fetch_status == 0 ? "" : lines_of(last_message()).front();
    // The run prints FAILED up to where it stops; a roster at fault stops both programs.
    Lines failed_by_check;
    std::string first_run_stop;
    std::string first_fetch_stop;
    for (const std::string& line : checked) {
      if (line.starts_with("FAILED ") && first_run_stop.empty()) {
        failed_by_check.push_back(line.substr(0, line.find(':')));
      }
      const bool roster =
          line.starts_with("STOP: roster.txt") || line.starts_with("STOP: Cannot read roster.txt");
      if (roster && first_fetch_stop.empty()) first_fetch_stop = line;
      std::string& first = line.starts_with("STOP fetchgen: ") ? first_fetch_stop : first_run_stop;
      if (line.starts_with("STOP") && first.empty()) first = line;
    }
    EXPECT_EQ(failed_by_run, failed_by_check) << what;
    EXPECT_EQ(run_status == 1, !first_run_stop.empty()) << what << ": " << run_stop;
    EXPECT_NE(first_run_stop.find(run_stop), std::string::npos) << what << ": " << run_stop;
    EXPECT_EQ(fetch_status == 1, !first_fetch_stop.empty()) << what << ": " << fetch_stop;
    EXPECT_NE(first_fetch_stop.find(fetch_stop), std::string::npos) << what << ": " << fetch_stop;
  }
  void cut_last_point(const std::string& template_name) {
    std::string text = platform::read_file(path(template_name));
    text.erase(text.rfind("***"), 3);
    platform::write_file(path(template_name), text);
  }
};

TEST_F(BrokenCommunityTest, ACommunityWithoutProblemsGivesNoLine) {
  EXPECT_EQ(check(), 0);
  EXPECT_EQ(messages_, "");
}

// A folder that may not be written stops the run only for a user without the right (root writes
// anyway): whoever runs the test, the check stops exactly when the run and fetchgen do.
TEST_F(BrokenCommunityTest, ReadOnlyFoldersStopTheCheckExactlyWhenTheyStopTheRun) {
  namespace fs = std::filesystem;
  for (const char* folder : {"lc", "html", "."}) {
    SetUp();
    write_page("ann", page(0, "<td>0:50</td><td>1:10</td><td>1:20</td>"));  // a new saved file
    fs::create_directory(path("html"));
    const fs::path where = path(folder);
    fs::permissions(where,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    check();
    const Lines checked = lines_of(messages_);
    expect_the_run_and_fetchgen_agree(checked, folder);
    fs::permissions(where, fs::perms::owner_write, fs::perm_options::add);
  }
}

// The run drops what the check says the minimum drops: Ann's saved times, written from her page,
// have no time for Dam (Agent); without minimum.txt the 1:00 stands.
TEST_F(BrokenCommunityTest, TheRunDropsTimesBelowTheMinimum) {
  std::string minimum = saved_times();
  minimum.replace(0, minimum.find('\n'), " 1. 65 1 1");
  platform::write_file(path("minimum.txt"), minimum);
  write_page("ann", page(0, "<td>1:00</td><td>1:11</td><td>1:20</td>"));
  EXPECT_EQ(run_rankgen(options()), 0);
  std::string saved = platform::read_file(path("lc/ann.bak"));
  EXPECT_EQ(saved.substr(0, saved.find_first_of("\r\n")), " 1. 1200 71 80");
  std::filesystem::remove(path("minimum.txt"));
  write_page("ann", page(0, "<td>1:00</td><td>1:12</td><td>1:20</td>"));
  EXPECT_EQ(run_rankgen(options()), 0);
  saved = platform::read_file(path("lc/ann.bak"));
  EXPECT_EQ(saved.substr(0, saved.find_first_of("\r\n")), " 1. 60 72 80");
}

// The check names what the run would add to the history, and adds nothing itself: a second
// check names the same, and the run that follows records exactly that.
TEST_F(BrokenCommunityTest, WouldBeChangesAreNamedAndNotRecorded) {
  write_page("ann", page(0, "<td>0:50</td><td>1:10</td><td>1:25</td>"));
  const Lines expected = {
      "CHANGE Ann: new record, Dam (Agent), 0:50 (the record was 1:00 by Ann, Bea, Cal)",
      "CHANGE Ann: worse, Dam (00 Agent), 1:20 to 1:25",
  };
  EXPECT_EQ(check(), 0);
  EXPECT_EQ(lines_of(messages_), expected);
  EXPECT_EQ(check(), 0);
  EXPECT_EQ(lines_of(messages_), expected);
  messages_.clear();
  EXPECT_EQ(run_rankgen(options()), 0);
  EXPECT_EQ(messages_, "");
  EXPECT_EQ(recorded_changes(), expected);
}

// Each problem is named once, with its file and line. The run on the same folder agrees: it
// prints FAILED for exactly the players the check says FAILED of, and it stops (with the message
// the check quotes) exactly when the check says STOP.
TEST_F(BrokenCommunityTest, EveryProblemIsNamedOnceAndTheRunAgrees) {
  struct Case {
    const char* what;
    std::function<void()> breakage;
    Lines lines;
    int status;
  };
  const std::string mark = "<!--ZOR INVALID Ann--!>\n";
  int marker_line = 0;
  const std::string unclosed =
      without_last_closing_marker(platform::read_file(path("diff.bak")), &marker_line);
  const Case cases[] = {
      {"a page missing",
       [&] { std::filesystem::remove(path("lc/ann.htm")); },
       {"FAILED Ann: lc/ann.htm: the page does not exist"},
       1},
      {"a page and its saved times missing",
       [&] {
         std::filesystem::remove(path("lc/ann.htm"));
         std::filesystem::remove(path("lc/ann.bak"));
       },
       {"FAILED Ann: lc/ann.htm: the page does not exist",
        "STOP Ann: lc/ann.bak: the page does not read and there are no saved times to stand in: "
        "the run stops here with \"ERROR READING BACKUP FOR Ann.\"; create lc/ann.bak (twenty "
        "lines such as \" 1. 53 61 1200\")"},
       1},
      {"saved times missing for a player without a page",
       [&] { std::filesystem::remove(path("lc/cal.bak")); },
       {"STOP Cal: lc/cal.bak: the player has no page address (---) and there are no saved times "
        "to stand in: the run stops here with \"ERROR READING BACKUP FOR Cal.\"; create "
        "lc/cal.bak (twenty lines such as \" 1. 53 61 1200\")"},
       1},
      {"a new player without page or saved times",
       [&] {
         std::string roster = platform::read_file(path("roster.txt"));
         roster.insert(roster.rfind("-1\n"), "dan\nDan\nD\n#FFFFFF\nhttp://d/\n???\n\n\n");
         platform::write_file(path("roster.txt"), roster);
       },
       {"FAILED Dan: lc/dan.htm: the page does not exist",
        "NEW Dan: lc/dan.bak: a player the site never showed (not in html/standings.json) and no "
        "saved times: the run says \"NEW PLAYER Dan HAS NO SAVED TIMES YET.\", gives no time on "
        "every stage and writes the file with them"},
       1},
      {"the published standings unreadable",
       [&] {
         platform::write_file(path(platform::standings_json_name()), "{");
         std::filesystem::remove(path("lc/cal.bak"));
       },
       {"STOP Cal: lc/cal.bak: the player has no page address (---) and there are no saved times "
        "to stand in: the run stops here with \"ERROR READING BACKUP FOR Cal.\"; create "
        "lc/cal.bak (twenty lines such as \" 1. 53 61 1200\")"},
       1},
      {"a stage row missing",
       [&] { write_page("ann", page(7, "DROP")); },
       {"FAILED Ann: lc/ann.htm:9: stage 'Surface 2' not found: the reading stopped after "
        "'Frigate' (line 8) and no row from here on names it; this one reads \"bunker 2 1:00 "
        "1:10 1:20\""},
       1},
      {"a time under ten seconds",
       [&] { write_page("bea", page(2, "<td>0:25</td><td>0:07</td><td>0:30</td>")); },
       {"DOUBT Bea: lc/bea.htm:4: Runway, Secret Agent: \"0:07\" is read as 7 seconds"},
       0},
      {"a moderator's mark",
       [&] { write_page("bea", page(-1, "", mark)); },
       {"MARK Bea: lc/bea.htm:1: <!--ZOR INVALID Ann--!> voids Ann"},
       0},
      {"a near miss",
       [&] { write_page("bea", page(-1, "", "<!--ZOR INVALID Ann-->\n")); },
       {"NEAR-MISS Bea: lc/bea.htm:1: <!--ZOR INVALID Ann--> is no mark: it ends with \"-->\", a "
        "mark with \"--!>\"; written <!--ZOR INVALID Ann--!> it would void Ann"},
       0},
      {"a template missing",
       [&] { std::filesystem::remove(path("stage.bak")); },
       {"STOP: Cannot read template stage.bak: No such file or directory"},
       1},
      {"a template one point short",
       [&] { cut_last_point("elite.bak"); },
       {"STOP: Template elite.bak has too few substitution points (\"***\") for html/elite.htm; "
        "the page was not written"},
       1},
      // The last page of a run, written by the changes step.
      {"the changes page's template short",
       [&] { cut_last_point("changes.bak"); },
       {"STOP: Template changes.bak has too few substitution points (\"***\") for "
        "html/changes.htm; the page was not written"},
       1},
      {"two templates short",
       [&] {
         cut_last_point("roster.bak");
         cut_last_point("leaders.bak");
       },
       {"STOP: Template roster.bak has too few substitution points (\"***\") for "
        "html/roster.htm; the page was not written",
        "STOP: Template leaders.bak has too few substitution points (\"***\") for "
        "html/leaders.htm; the page was not written"},
       1},
      {"a row section never closed",
       [&] { platform::write_file(path("diff.bak"), unclosed); },
       {"STOP: Template diff.bak has an unpaired row marker (\"&&&\") at line " +
        std::to_string(marker_line) +
        ": its row section never ends; the page html/diffp-1.htm was not written"},
       1},
      {"a roster fault",
       [&] { platform::write_file(path("roster.txt"), "ann\nAnn\nA\n#FFF\n---\n???\n\n\n\n"); },
       {"STOP: roster.txt:9: Error in roster.txt; line 9 is blank where entry 2's page id belongs: "
        "every entry is eight lines"},
       1},
      {"html a file",
       [&] {
         std::filesystem::remove_all(path("html"));
         platform::write_file(path("html"), "x");
       },
       {"STOP: Cannot create directory html: Not a directory"},
       1},
      {"a saved times file that is a folder",
       [&] {
         std::filesystem::remove(path("lc/ann.bak"));
         std::filesystem::create_directory(path("lc/ann.bak"));
       },
       {"STOP Ann: lc/ann.bak: the page reads well, but a folder stands in the place of its "
        "saved times: the run stops here with \"ERROR BACKING UP Ann\""},
       1},
      {"a folder in a page's place",
       [&] { std::filesystem::create_directories(path("html/stage3.htm")); },
       {"STOP: Cannot write page html/stage3.htm: Is a directory"},
       1},
      {"the history a folder",
       [&] { std::filesystem::create_directories(path("changes.txt")); },
       {std::string("Cannot read changes.txt: ") +
        (platform::kIsWindows ? "Permission denied" : "Is a directory") +
        "; the history is left as it is"},
       0},
      // The first run writes its state before it reads a page.
      {"the state a folder",
       [&] { std::filesystem::create_directories(path("changes.state")); },
       {std::string("changes.state cannot be read (") +
            (platform::kIsWindows ? "Permission denied" : "Is a directory") +
            "); the saved times serve as the last run's",
        "STOP: Cannot write changes.state: Is a directory"},
       1},
      {"an address fetchgen refuses",
       [&] {
         platform::write_file(path("roster.txt"),
                              "ann\nAnn\nA\n#FFFFFF\nhttp://example.org/a\"n\n???\n\n\n"
                              "bea\nBea\nB\n#FFFFFF\nhttp://example.org/bea\n???\nMOD \n\n"
                              "cal\nCal\nC\n#FFFFFF\n-x\n???\n\n\n-1\n");
       },
       {"DOUBT Cal: roster.txt:21: entry 3 (from line 17): the address line reads \"-x\", which "
        "is no page address nor \"---\"; a line missing or extra before it?",
        "FAILED Cal: lc/cal.htm: the page does not exist",
        "STOP fetchgen: roster.txt:5: Error in roster.txt: player \"Ann\" (page id \"ann\") has "
        "page address \"http://example.org/a\"n\", which holds a double quote",
        "STOP fetchgen: roster.txt:21: Error in roster.txt: player \"Cal\" (page id \"cal\") has "
        "page address \"-x\", which begins with \"-\""},
       1},
      {"a fetch script that is a folder",
       [&] { std::filesystem::create_directories(path("tuk2.bat")); },
       {"STOP fetchgen: Cannot write tuk2.bat: Is a directory"},
       1},
      {"lc a file",
       [&] {
         std::filesystem::remove_all(path("lc"));
         platform::write_file(path("lc"), "x");
       },
       {"FAILED Ann: lc/ann.htm: the page does not exist",
        "STOP Ann: lc/ann.bak: the page does not read and there are no saved times to stand in: "
        "the run stops here with \"ERROR READING BACKUP FOR Ann.\"; create lc/ann.bak (twenty "
        "lines such as \" 1. 53 61 1200\")",
        "FAILED Bea: lc/bea.htm: the page does not exist",
        "STOP Bea: lc/bea.bak: the page does not read and there are no saved times to stand in: "
        "the run stops here with \"ERROR READING BACKUP FOR Bea.\"; create lc/bea.bak (twenty "
        "lines such as \" 1. 53 61 1200\")",
        "STOP Cal: lc/cal.bak: the player has no page address (---) and there are no saved times "
        "to stand in: the run stops here with \"ERROR READING BACKUP FOR Cal.\"; create "
        "lc/cal.bak (twenty lines such as \" 1. 53 61 1200\")",
        "STOP fetchgen: Cannot create directory lc: Not a directory"},
       1},
      // Every page links the players' index, which no template makes now.
      {"a broken link",
       [&] { std::filesystem::remove(path("players.bak")); },
       {"DOUBT html/changes.htm: changes.bak:12: the link \"players.htm\" leads to no file: the "
        "run "
        "writes no html/players.htm and there is none",
        "DOUBT html/roster.htm: roster.bak:11: the link \"players.htm\" leads to no file: the run "
        "writes no html/players.htm and there is none",
        "DOUBT html/stage1.htm: stage.bak:11: the link \"players.htm\" leads to no file: the run "
        "writes no html/players.htm and there is none",
        "DOUBT html/diffp-1.htm: diff.bak:11: the link \"players.htm\" leads to no file: the run "
        "writes no html/players.htm and there is none",
        "DOUBT html/elite.htm: elite.bak:11: the link \"players.htm\" leads to no file: the run "
        "writes no html/players.htm and there is none",
        "DOUBT html/elite2.htm: elite2.bak:11: the link \"players.htm\" leads to no file: the run "
        "writes no html/players.htm and there is none",
        "DOUBT html/leaders.htm: leaders.bak:11: the link \"players.htm\" leads to no file: the "
        "run "
        "writes no html/players.htm and there is none",
        "DOUBT html/" + platform::native_path("player/ann.htm") +
            ": player.bak:11: the link \"../players.htm\" leads to no file: "
            "the run "
            "writes no html/players.htm and there is none"},
       0},
      {"a link to a file that is in html/ already",
       [&] {
         std::filesystem::remove(path("players.bak"));
         std::filesystem::create_directory(path("html"));
         platform::write_file(path("html/players.htm"), "made by hand");
       },
       {},
       0},
      // The community's minimum for Dam (Agent) is 65 seconds: every 1:00 there counts as none,
      // read from a page or from saved times.
      {"a minimum that drops a time",
       [&] {
         std::string minimum = saved_times();
         minimum.replace(0, minimum.find('\n'), " 1. 65 1 1");
         platform::write_file(path("minimum.txt"), minimum);
         std::filesystem::remove(path("lc/bea.htm"));
       },
       {"DOUBT Ann: lc/ann.htm:2: Dam, Agent: \"1:00\" is below the community's minimum of 65 "
        "seconds (minimum.txt) and counts as no time",
        "FAILED Bea: lc/bea.htm: the page does not exist",
        "DOUBT Bea: lc/bea.bak: Dam, Agent: the saved time 60 is below the community's minimum of "
        "65 seconds (minimum.txt) and counts as no time",
        "DOUBT Cal: lc/cal.bak: Dam, Agent: the saved time 60 is below the community's minimum of "
        "65 seconds (minimum.txt) and counts as no time"},
       1},
      // A line missing shifts every field after it; the doubt names where the shift begins.
      {"a roster line missing",
       [&] {
         platform::write_file(path("roster.txt"),
                              "ann\nAnn\nA\n#FFFFFF\nhttp://example.org/ann\n???\n\n\n"
                              "bea\nBea\n#FFFFFF\nhttp://example.org/bea\n???\nMOD \n\n"
                              "cal\nCy\nC\n#FFFFFF\n---\n???\n\n\n-1\n");
       },
       {"DOUBT Bea: roster.txt:12: entry 2 (from line 9): the colour line reads "
        "\"http://example.org/bea\", which is no colour; a line missing or extra before it?",
        // The shifted lines give a page id the site never showed: a new player to the run.
        "FAILED C: lc/Cy.htm: the page does not exist",
        "NEW C: lc/Cy.bak: a player the site never showed (not in html/standings.json) and no "
        "saved times: the run says \"NEW PLAYER C HAS NO SAVED TIMES YET.\", gives no time on "
        "every stage and writes the file with them"},
       1},
      // The run names the first; the check names them all.
      {"several roster faults",
       [&] {
         platform::write_file(path("roster.txt"),
                              "a/b\nAnn\n\n\n---\n???\n\n\nbea\nBea\n\n\n---\n???\n\n\n"
                              "bea\nBea B\n\n\n---\n???\n\n\n-1\n");
       },
       {"STOP: roster.txt:1: Error in roster.txt: entry 1 has page id \"a/b\", which is not a "
        "plain file name (letters, digits, \"_\", \"-\" and \".\", not starting with \".\")",
        "STOP: roster.txt:17: Error in roster.txt: entries 2 (\"Bea\") and 3 (\"Bea B\") have the "
        "same page id "
        "\"bea\""},
       1},
  };
  for (const Case& c : cases) {
    SetUp();
    c.breakage();
    EXPECT_EQ(check(), c.status) << c.what;
    const Lines checked = lines_of(messages_);
    EXPECT_EQ(problems_of(checked), c.lines) << c.what;

    expect_the_run_and_fetchgen_agree(checked, c.what);
  }
}

}  // namespace
}  // namespace rankgen
