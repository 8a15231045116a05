// The roster page: one row per player, in table order, from the template "roster.bak", whose row
// section holds four substitution points (colour, name, times link, e-mail link).
#ifndef RANKGEN_CORE_ROSTER_PAGE_H_
#define RANKGEN_CORE_ROSTER_PAGE_H_

#include <string>

#include "platform/file_names.h"
#include "rankgen/core/template_expander.h"
#include "roster/player_table.h"

namespace rankgen {

/// Writes html/roster.htm. False, with the one-line message in *err, when the template or the
/// page fails (the previous page then stays).
bool write_roster_page(const roster::PlayerTable& table, TemplateExpander& expander,
                       const platform::WorkDir& dir, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_CORE_ROSTER_PAGE_H_
