#include "platform/file_names.h"

namespace platform {
namespace {

std::string numbered(std::string_view dir, std::string_view stem, int number) {
  return join_path(dir, std::string(stem) + std::to_string(number) + ".htm");
}

}  // namespace

std::string join_path(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string path(dir);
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
std::string roster_page_name() { return join_path(kHtmlDir, "roster.htm"); }
std::string stage_page_name(int stage_number) { return numbered(kHtmlDir, "stage", stage_number); }
std::string difficulty_points_page_name(int difficulty_number) {
  return numbered(kHtmlDir, "diffp-", difficulty_number);
}
std::string difficulty_time_page_name(int difficulty_number) {
  return numbered(kHtmlDir, "difft-", difficulty_number);
}
std::string elite_page_name() { return join_path(kHtmlDir, "elite.htm"); }
std::string second_elite_page_name() { return join_path(kHtmlDir, "elite2.htm"); }
std::string leaders_page_name() { return join_path(kHtmlDir, "leaders.htm"); }
std::string player_site_page_name(std::string_view page_id) {
  return join_path(join_path(kHtmlDir, kPlayerSiteDir), std::string(page_id) + ".htm");
}
std::string players_page_name() { return join_path(kHtmlDir, "players.htm"); }
std::string records_page_name() { return join_path(kHtmlDir, "records.htm"); }
std::string standings_json_name() { return join_path(kHtmlDir, "standings.json"); }
std::string times_csv_name() { return join_path(kHtmlDir, "times.csv"); }

}  // namespace platform
