// The pages of the players, made only when their templates exist: html/player/ID.htm for every
// player from "player.bak", and the players' index html/players.htm from "players.bak". They lay
// out the results computed once for the whole run; docs/templates.md lists their values in order.
#ifndef RANKGEN_PAGES_PLAYER_PAGES_H_
#define RANKGEN_PAGES_PLAYER_PAGES_H_

#include <string>

#include "platform/file_names.h"
#include "rankgen/core/template_expander.h"
#include "rankgen/standings/player_results.h"
#include "rankgen/standings/time_text.h"
#include "roster/player_table.h"

namespace rankgen {

/// The statement a player page carries for a player whose times a moderator invalidated.
inline constexpr std::string_view kInvalidatedStatement =
    "The times of this player were invalidated by a moderator: every stage counts as no time.";

/// Writes html/player/ID.htm for every player when "player.bak" exists (making html/player when
/// missing) and html/players.htm when "players.bak" exists; nothing without the templates.
/// False, with the one-line message in *err, at the first page that fails (a template short of
/// substitution points, a page or folder that cannot be made); that page keeps its previous
/// version and no later one is written. REQUIRES: html exists and `expander` is idle.
bool write_player_pages(const roster::PlayerTable& players, const PlayerResults& results,
                        TemplateExpander& expander, const platform::WorkDir& dir,
                        const LocalClock& clock, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_PLAYER_PAGES_H_
