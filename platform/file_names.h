// Every file name of the system, in one place. Both programs work on fixed names relative to one
// working directory; the player pages and saved times live in "lc", the generated pages in "html".
// The names are those that a file system of short (8.3) names stored, so that the page the fetch
// script saves and the page the ranker reads are one file on every file system, and links in
// existing templates keep working.
#ifndef PLATFORM_FILE_NAMES_H_
#define PLATFORM_FILE_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/system.h"

namespace platform {

/// The separator that joins paths: "/" on POSIX, "\" on Windows.
inline constexpr char kPathSeparator = kPathSeparators.front();

/// What this system's file names can hold and tell apart, for the checks that decide which page
/// ids may name a player's files. Windows' file names ignore the case of letters, reserve the
/// names of devices, and are taken in a code page that the command interpreter and the programs
/// do not share; POSIX names are plain bytes. Both keep at most 255 bytes in one name.
struct FileNameRules {
  /// Names that differ only in the case of ASCII letters name one file.
  bool ignores_case = false;
  /// CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9, in any case, as the part of a name
  /// before its first ".", name devices instead of files.
  bool reserves_device_names = false;
  /// Bytes 128 to 255 cannot stand in a name safely.
  bool ascii_only = false;
  /// The most bytes one name (one component of a path) may hold.
  std::size_t max_name_bytes = 255;
};

inline constexpr FileNameRules kPosixFileNames{};
inline constexpr FileNameRules kWindowsFileNames{true, true, true, 255};
inline constexpr FileNameRules kFileNameRules = kIsWindows ? kWindowsFileNames : kPosixFileNames;

inline constexpr std::string_view kRosterFile = "roster.txt";
inline constexpr std::string_view kPageDir = "lc";
inline constexpr std::string_view kHtmlDir = "html";
inline constexpr std::string_view kFetchScriptBat = "tuk2.bat";
inline constexpr std::string_view kFetchScriptSh = "tuk2.sh";
/// The run's state: the times each player's next comparison starts from and the changes of the
/// last run, written before the history (see rankgen/changes/run_state.h).
inline constexpr std::string_view kStateFile = "changes.state";
/// Every record line of the history, never cut.
inline constexpr std::string_view kRecordsFile = "records.txt";
/// Held locked by the run for as long as it works (platform/run_lock.h).
inline constexpr std::string_view kLockFile = "rankgen.lock";
/// Optional: the community's shortest time of each stage and difficulty.
inline constexpr std::string_view kMinimumFile = "minimum.txt";
/// Optional: the community's name and public address, for the feed.
inline constexpr std::string_view kSiteFile = "site.txt";

inline constexpr std::string_view kRosterTemplate = "roster.bak";
inline constexpr std::string_view kStageTemplate = "stage.bak";
inline constexpr std::string_view kDifficultyTemplate = "diff.bak";
inline constexpr std::string_view kEliteTemplate = "elite.bak";
inline constexpr std::string_view kSecondEliteTemplate = "elite2.bak";
inline constexpr std::string_view kLeadersTemplate = "leaders.bak";
/// Optional: the pages of the players are made only when these exist.
inline constexpr std::string_view kPlayerTemplate = "player.bak";
inline constexpr std::string_view kPlayersTemplate = "players.bak";
/// Optional: the records page html/records.htm is made only when this exists.
inline constexpr std::string_view kRecordsTemplate = "records.bak";
/// The folder of the player pages inside "html".
inline constexpr std::string_view kPlayerSiteDir = "player";

/// The history of changes, in the working directory beside the roster: no page of the site.
inline constexpr std::string_view kHistoryFile = "changes.txt";
/// Optional: the changes page is made only when it exists.
inline constexpr std::string_view kChangesTemplate = "changes.bak";

/// The pages of the site by their names in kHtmlDir, as the site's own links (the feed's, the
/// templates') name them.
inline constexpr std::string_view kRosterPage = "roster.htm";
inline constexpr std::string_view kElitePage = "elite.htm";
inline constexpr std::string_view kSecondElitePage = "elite2.htm";
inline constexpr std::string_view kLeadersPage = "leaders.htm";
inline constexpr std::string_view kPlayersPage = "players.htm";
inline constexpr std::string_view kRecordsPage = "records.htm";
inline constexpr std::string_view kChangesPage = "changes.htm";
inline constexpr std::string_view kFeedPage = "changes.xml";
inline constexpr std::string_view kStandingsJson = "standings.json";
inline constexpr std::string_view kTimesCsv = "times.csv";

/// fetchgen's: tuk2.bat fetches from the folder kLynxDir, beside lc; each script then runs the
/// operator's script of the same kind, which runs rankgen.
inline constexpr std::string_view kLynxDir = "lynx";
inline constexpr std::string_view kAfterFetchBat = "tuk3.bat";
inline constexpr std::string_view kAfterFetchSh = "tuk3.sh";

/// The endings of a player's files in kPageDir: the fetched page and the saved times.
inline constexpr std::string_view kPlayerPageSuffix = ".htm";
inline constexpr std::string_view kSavedTimesSuffix = ".bak";

/// `dir` and `name` joined with the platform's separator; `name` alone when `dir` is empty.
std::string join_path(std::string_view dir, std::string_view name);

/// lc/ID.htm: the page the fetch script saves and the ranker scans and searches for marks.
std::string player_page_name(std::string_view page_id);
/// lc/ID.bak: the player's saved times.
std::string saved_times_name(std::string_view page_id);
/// html/roster.htm
std::string roster_page_name();
/// stageN.htm, N from 1 to 20: the stage page's name in kHtmlDir.
std::string stage_page_file(int stage_number);
/// html/stageN.htm, N from 1 to 20.
std::string stage_page_name(int stage_number);
/// html/diffp-N.htm, N from 1 to 3: the standings of a difficulty by points.
std::string difficulty_points_page_name(int difficulty_number);
/// html/difft-N.htm, N from 1 to 3: the standings of a difficulty by total time.
std::string difficulty_time_page_name(int difficulty_number);
/// html/elite.htm, html/elite2.htm, html/leaders.htm
std::string elite_page_name();
std::string second_elite_page_name();
std::string leaders_page_name();
/// html/player/ID.htm: the player's page of the site (not the fetched page in lc).
std::string player_site_page_name(std::string_view page_id);
/// html/players.htm: the players' index.
std::string players_page_name();
/// html/records.htm, the records' story.
std::string records_page_name();
/// html/standings.json and html/times.csv: the standings as data.
std::string standings_json_name();
std::string times_csv_name();
/// html/changes.htm and html/changes.xml: the changes page and the feed.
std::string changes_page_name();
std::string feed_page_name();

/// The working directory of one run: every relative name above is resolved against `root`
/// (empty for the process's current directory), so that tests can run in a folder of their own.
struct WorkDir {
  std::string root;
  std::string path(std::string_view relative_name) const { return join_path(root, relative_name); }
};

}  // namespace platform

#endif  // PLATFORM_FILE_NAMES_H_
