/*
 * Writes html fragments straight into the caller's writer, and tells whether an optional template
 * is there.
 */
#include "rankgen/pages/page_cells.h"

#include <filesystem>
#include <system_error>

namespace rankgen {

bool template_exists(const platform::WorkDir& dir, std::string_view name) {
  std::error_code ec;
  // A missing file leaves ec clear and gives false; a failed lookup sets ec, which turns the
  // answer to true.
  return std::filesystem::exists(dir.path(name), ec) || ec;
}

void write_name_cell(platform::AtomicWriter& out, const roster::PlayerRecord& player,
                     std::int32_t rank) {
  out.write("<font color=\"");
  out.write(player.color);
  out.put('"');
  if (rank == 1) out.write(" size=5");
  out.put('>');
  out.write(player.display_name);
}

void write_times_link(platform::AtomicWriter& out, const roster::PlayerRecord& player) {
  if (!roster::has_page_url(player)) {
    out.write(roster::kNoPageUrl);
    return;
  }
  out.write("<a href=\"");
  out.write(player.page_url);
  out.write("\">(times)</a>");
}

void write_email_link(platform::AtomicWriter& out, const roster::PlayerRecord& player) {
  // The placeholder stands in for the whole link, so no anchor with an empty mailto address is
  // written.
  if (!roster::has_email(player)) {
    out.write(roster::kNoEmail);
    return;
  }
  out.write("<a href=\"mailto:");
  out.write(player.email);
  out.write("\">E-mail</a>");
}

}  // namespace rankgen
