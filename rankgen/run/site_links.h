// The relative links of the site's templates, held against the files the run writes: a link
// (href or src) that leads to no page of the run and no file already in html/ is broken on the
// published site, as a link to players.htm is on a site without the template players.bak. Links
// with a scheme (http:, mailto:), to the page itself ("#..."), from the server's root ("/...") or
// filled in by the run ("***") are not judged.
#ifndef RANKGEN_RUN_SITE_LINKS_H_
#define RANKGEN_RUN_SITE_LINKS_H_

#include <string>
#include <vector>

#include "platform/file_names.h"
#include "roster/player_table.h"

namespace rankgen {

struct BrokenLink {
  std::string page;  // a page made from the template, as html/roster.htm
  std::string template_name;
  int line = 0;        // of the template, from 1
  std::string link;    // as written
  std::string target;  // the file it leads to, relative to the working directory
};

/// The broken links of every template in `dir` that the run makes pages from, in the run's order
/// of pages; `written` holds the paths (as `dir`.path() gives them) of every file the run writes.
/// A link is named once per template and line.
std::vector<BrokenLink> find_broken_links(const platform::WorkDir& dir,
                                          const roster::PlayerTable& table,
                                          const std::vector<std::string>& written);

}  // namespace rankgen

#endif  // RANKGEN_RUN_SITE_LINKS_H_
