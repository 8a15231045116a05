/*
 * Fills the changes template by writing its points strictly in order: six for each history entry,
 * then the page's own date. The order of the at_point() calls must therefore match the template.
 * The finished page only joins the batch, and the caller's commit puts it in place.
 */
#include "rankgen/pages/changes_page.h"

#include <filesystem>

#include "rankgen/changes/feed.h"
#include "rankgen/core/page_file.h"
#include "rankgen/core/template_expander.h"

namespace rankgen {

bool has_changes_template(const platform::WorkDir& dir) {
  std::error_code ec;
  // A template that cannot even be looked at counts as there, so that opening it names the
  // reason instead of the page being left out in silence.
  return std::filesystem::exists(dir.path(platform::kChangesTemplate), ec) || ec;
}

std::tm local_time_of(std::string_view when) {
  // Reads digits at a fixed place; text that ends early gives a smaller number or 0. In
  // "2026-12-22T21:05:00+01:00" the year is 2026 - 1900 = 126 and the month 12 - 1 = 11; the
  // offset is ignored.
  auto number = [&](std::size_t at, std::size_t width) {
    int n = 0;
    for (std::size_t i = at; i < at + width && i < when.size(); ++i) n = n * 10 + (when[i] - '0');
    return n;
  };
  std::tm t{};
  t.tm_year = number(0, 4) - 1900;
  t.tm_mon = number(5, 2) - 1;
  t.tm_mday = number(8, 2);
  t.tm_hour = number(11, 2);
  t.tm_min = number(14, 2);
  t.tm_sec = number(17, 2);
  return t;
}

bool write_changes_page(const platform::WorkDir& dir, platform::AtomicBatch& pages,
                        const std::vector<const HistoryEntry*>& entries, const LocalClock& clock,
                        std::string* err) {
  TemplateExpander expander(static_cast<int>(entries.size()));
  PageFile page(PageOutput{expander, dir, pages}, platform::kChangesTemplate,
                platform::changes_page_name());
  if (!page.open(err)) return false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const HistoryEntry& e = *entries[i];
    const Change& c = e.change;
    // Taken for every entry, even when no date follows, or the player's name would land in the
    // date's place.
    platform::AtomicWriter& run_date = page.at_point();
    if (i == 0 || entries[i - 1]->when != e.when) {
      const std::tm when = local_time_of(e.when);
      write_date_stamp(run_date, [&when] { return when; });
    }
    page.at_point().write(c.player);
    page.at_point().write(change_words(c.kind));
    page.at_point().write(change_link(c));
    page.at_point().write(change_place(c));
    page.at_point().write(change_details(c));
  }
  page.expander().end_repetition();
  write_date_stamp(page.at_point(), clock);
  return page.finish(err);
}

}  // namespace rankgen
