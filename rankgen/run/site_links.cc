/*
 * Reads each template as plain text, picks out its href and src values, and resolves the relative
 * ones against the folder of a page made from that template. A target counts as found when it is
 * among the paths the caller passes as written or already exists on disk; otherwise it is reported
 * with its template and line. The files are only read, so the result depends on the caller's list
 * being complete for pages that are not on disk yet.
 */
#include "rankgen/run/site_links.h"

#include <filesystem>
#include <set>
#include <string_view>

#include "platform/ascii_text.h"
#include "platform/text_reader.h"
#include "rankgen/changes/feed.h"
#include "rankgen/pages/changes_page.h"

namespace rankgen {
namespace {

namespace fs = std::filesystem;

struct TemplatePage {
  std::string_view template_name;
  std::string page;  // the first page made from it
};

// Each template with the first page the run makes from it, in the run's order.
std::vector<TemplatePage> templates_and_pages(const roster::PlayerTable& table) {
  // One page per template is enough, because only its folder is used to resolve links and its name
  // to report them.
  std::vector<TemplatePage> pages = {
      {platform::kChangesTemplate, platform::join_path(platform::kHtmlDir, platform::kChangesPage)},
      {platform::kRosterTemplate, platform::roster_page_name()},
      {platform::kStageTemplate, platform::stage_page_name(1)},
      {platform::kDifficultyTemplate, platform::difficulty_points_page_name(1)},
      {platform::kEliteTemplate, platform::elite_page_name()},
      {platform::kSecondEliteTemplate, platform::second_elite_page_name()},
      {platform::kLeadersTemplate, platform::leaders_page_name()},
  };
  // An empty roster has no first player, so table[0] may be read only behind this test.
  if (table.player_count() > 0) {
    pages.push_back({platform::kPlayerTemplate, platform::player_site_page_name(table[0].page_id)});
  }
  pages.push_back({platform::kPlayersTemplate, platform::players_page_name()});
  return pages;
}

// True when the link is one to judge: relative, to another file, written in the template.
bool is_relative_file_link(std::string_view link) {
  if (link.empty() || link.front() == '#' || link.front() == '/' || link.front() == '\\') {
    return false;
  }
  if (link.find("***") != std::string_view::npos || link.find("&&&") != std::string_view::npos) {
    return false;
  }
  // A scheme: letters, digits, "+", "-" or "." before the first ":".
  const std::size_t colon = link.find(':');
  // A colon after "/", "?" or "#" belongs to the path, query or fragment: "a.htm?t=1:2" stays
  // relative, while "mailto:x" has none of these before its colon and is left out.
  if (colon == std::string_view::npos) return true;
  return link.substr(0, colon).find_first_of("/?#") != std::string_view::npos;
}

// The text is a view into the string that was scanned, so that string must outlive the link.
struct Link {
  std::string_view text;
  int line = 0;
};

// Every value of an href= or src= attribute in `text`, quoted or not, with its line.
std::vector<Link> links_in(std::string_view text) {
  std::vector<Link> links;
  int line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      continue;
    }
    std::size_t name = 0;
    const std::string_view here = text.substr(i);
    if (platform::starts_with_ignoring_case(here, "href")) {
      name = 4;
    } else if (platform::starts_with_ignoring_case(here, "src")) {
      name = 3;
    } else {
      continue;
    }
    // An attribute name stands after a blank.
    if (i == 0 || (text[i - 1] != ' ' && text[i - 1] != '\t' && text[i - 1] != '\n')) continue;
    std::size_t at = i + name;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size() || text[at] != '=') continue;
    ++at;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    std::size_t end;
    if (text[at] == '"' || text[at] == '\'') {
      end = text.find(text[at], at + 1);
      ++at;
    } else {
      end = text.find_first_of(" \t\n>", at);
    }
    if (end == std::string_view::npos) end = text.size();
    links.push_back({text.substr(at, end - at), line});
    // The loop's own increment then lands on the end of the value, so a line feed that ends an
    // unquoted value is still counted.
    i = end > i ? end - 1 : i;
  }
  return links;
}

std::string normal(const std::string& path) { return fs::path(path).lexically_normal().string(); }

}  // namespace

std::vector<BrokenLink> find_broken_links(const platform::WorkDir& dir,
                                          const roster::PlayerTable& table,
                                          const std::vector<std::string>& written) {
  std::set<std::string> files;
  for (const std::string& path : written) files.insert(normal(path));
  std::vector<BrokenLink> broken;
  for (const TemplatePage& t : templates_and_pages(table)) {
    platform::TextReader reader;
    // A template that cannot be opened adds no broken links.
    if (!reader.open(dir.path(t.template_name))) continue;
    std::string text;
    for (std::string_view block = reader.next_block(); !block.empty();
         block = reader.next_block()) {
      text += block;
    }
    const std::string folder = fs::path(t.page).parent_path().string();
    for (const Link& link : links_in(text)) {
      if (!is_relative_file_link(link.text)) continue;
      std::string_view file = link.text.substr(0, link.text.find_first_of("?#"));
      // A link such as "?x=1" names no file once its query is cut off, so there is nothing to look
      // up.
      if (file.empty()) continue;
      // From html/roster.htm, "../a.css" becomes "html/../a.css" and then "a.css".
      const std::string target =
          fs::path(platform::join_path(folder, file)).lexically_normal().string();
      const std::string path = normal(dir.path(target));
      std::error_code ec;
      // With the error code, a failed lookup does not throw but counts as not found.
      if (files.count(path) > 0 || fs::exists(fs::path(path), ec)) continue;
      broken.push_back(
          {t.page, std::string(t.template_name), link.line, std::string(link.text), target});
    }
  }
  return broken;
}

}  // namespace rankgen
