// Pieces that several pages write the same way: the name cell of a ranked player, and the links
// of the roster page; and whether an optional page's template is there.
#ifndef RANKGEN_PAGES_PAGE_CELLS_H_
#define RANKGEN_PAGES_PAGE_CELLS_H_

#include <cstdint>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"
#include "roster/player_table.h"

namespace rankgen {

/// True when the optional template `name` is in `dir`. A template that cannot even be looked at
/// counts as there, so that opening it names the reason instead of the page being left out in
/// silence.
bool template_exists(const platform::WorkDir& dir, std::string_view name);

/// Writes "<font color=\"COLOR\"", then " size=5" when `rank` is 1 (every player sharing the
/// first rank gets it), then ">NAME". The element is left open: the template closes it.
void write_name_cell(platform::AtomicWriter& out, const roster::PlayerRecord& player,
                     std::int32_t rank);

/// Writes "<a href=\"ADDRESS\">(times)</a>" with the player's times page address, or "---" for a
/// player without one.
void write_times_link(platform::AtomicWriter& out, const roster::PlayerRecord& player);

/// Writes "<a href=\"mailto:ADDRESS\">E-mail</a>" with the player's e-mail address, or "???" for a
/// player who gave none.
void write_email_link(platform::AtomicWriter& out, const roster::PlayerRecord& player);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_PAGE_CELLS_H_
