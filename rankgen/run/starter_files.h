// The files a new community starts with (rankgen --init), compiled into the program from the
// project's examples when it is built: the page templates, a two-player roster, the sample tuk3
// scripts and the site's static files. Their text has line feeds only.
#ifndef RANKGEN_RUN_STARTER_FILES_H_
#define RANKGEN_RUN_STARTER_FILES_H_

#include <span>
#include <string_view>

namespace rankgen {

struct StarterFile {
  std::string_view name;   // in the working folder, "/" between folders: "static/site.css"
  std::string_view bytes;  // the whole file
};

/// Every starter file, in a fixed order.
std::span<const StarterFile> starter_files();

}  // namespace rankgen

#endif  // RANKGEN_RUN_STARTER_FILES_H_
