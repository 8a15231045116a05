#include "rankgen/pages/roster_page.h"

#include "rankgen/core/page_file.h"

namespace rankgen {

bool write_roster_page(const Standings& standings, const PageContext& context, std::string* err) {
  PageFile page(context.expander, context.dir, platform::kRosterTemplate,
                platform::roster_page_name());
  if (!page.open(err)) return false;
  for (const roster::PlayerRecord& player : standings.table->records) {
    page.at_point().write(player.color);
    page.at_point().write(player.display_name);
    platform::AtomicWriter& out = page.at_point();
    if (roster::has_page_url(player)) {
      out.write("<a href=\"");
      out.write(player.page_url);
      out.write("\">(times)</a>");
    } else {
      out.write(roster::kNoPageUrl);
    }
    platform::AtomicWriter& mail = page.at_point();
    if (roster::has_email(player)) {
      mail.write("<a href=\"mailto:");
      mail.write(player.email);
      mail.write("\">E-mail</a>");
    } else {
      mail.write(roster::kNoEmail);
    }
  }
  return page.finish(err);
}

}  // namespace rankgen
