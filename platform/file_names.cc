/*
 * Builds the relative paths of pages and data files from the name constants in the header. Paths
 * go through join_path, directly for the fetched pages and saved times and by way of in_html for
 * the site's files, so the separator rule lives in one place. Page ids and numbers are put in as
 * given; their ranges are the caller's to keep.
 */
#include "platform/file_names.h"

namespace platform {
namespace {

// The number is written without padding: numbered("diffp-", 2) gives "diffp-2.htm".
std::string numbered(std::string_view stem, int number) {
  return std::string(stem) + std::to_string(number) + std::string(kPlayerPageSuffix);
}

std::string in_html(std::string_view name) { return join_path(kHtmlDir, name); }

}  // namespace

std::string join_path(std::string_view dir, std::string_view name) {
  // Keeps the name relative, and lets back() below rely on a non-empty path.
  if (dir.empty()) return std::string(name);
  std::string path(dir);
  // On POSIX "html" and "html/" both give "html/x".
  if (kPathSeparators.find(path.back()) == std::string_view::npos) path += kPathSeparator;
  path += name;
  return path;
}

std::string player_page_name(std::string_view page_id) {
  return join_path(kPageDir, std::string(page_id) + std::string(kPlayerPageSuffix));
}
std::string saved_times_name(std::string_view page_id) {
  return join_path(kPageDir, std::string(page_id) + std::string(kSavedTimesSuffix));
}
std::string roster_page_name() { return in_html(kRosterPage); }
std::string stage_page_file(int stage_number) { return numbered("stage", stage_number); }
std::string stage_page_name(int stage_number) { return in_html(stage_page_file(stage_number)); }
std::string difficulty_points_page_name(int difficulty_number) {
  return in_html(numbered("diffp-", difficulty_number));
}
std::string difficulty_time_page_name(int difficulty_number) {
  return in_html(numbered("difft-", difficulty_number));
}
std::string elite_page_name() { return in_html(kElitePage); }
std::string second_elite_page_name() { return in_html(kSecondElitePage); }
std::string leaders_page_name() { return in_html(kLeadersPage); }
// The file is ID.htm, as for the fetched page; only the folder keeps the two apart.
std::string player_site_page_name(std::string_view page_id) {
  return join_path(in_html(kPlayerSiteDir), std::string(page_id) + std::string(kPlayerPageSuffix));
}
std::string players_page_name() { return in_html(kPlayersPage); }
std::string records_page_name() { return in_html(kRecordsPage); }
std::string standings_json_name() { return in_html(kStandingsJson); }
std::string times_csv_name() { return in_html(kTimesCsv); }
std::string changes_page_name() { return in_html(kChangesPage); }
std::string feed_page_name() { return in_html(kFeedPage); }

}  // namespace platform
