#include "rankgen/core/run.h"

#include <string>

#include "platform/atomic_writer.h"
#include "rankgen/core/roster_page.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/intake/intake.h"
#include "rankgen/intake/page_text.h"
#include "roster/roster_reader.h"

namespace rankgen {
namespace {

int fatal(const RunOptions& options, const std::string& message) {
  options.messages(message + "\n");
  return 1;
}

}  // namespace

int run_rankgen(const RunOptions& options) {
  roster::PlayerTable table;
  std::string err;
  if (!roster::read_roster(options.dir, &table, &err)) return fatal(options, err);
  PageText page_text;
  if (!take_in_players(table, page_text, options.dir, options.messages, &err)) {
    return fatal(options, err);
  }

  std::string why;
  if (!platform::ensure_directory(options.dir.path(platform::kHtmlDir), &why)) {
    return fatal(options, "Cannot create directory " + std::string(platform::kHtmlDir) + ": " + why);
  }
  TemplateExpander expander(table.player_count());
  if (!write_roster_page(table, expander, options.dir, &err)) return fatal(options, err);
  return 0;
}

}  // namespace rankgen
