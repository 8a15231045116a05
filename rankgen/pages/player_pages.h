// The pages of the players, made only when their templates exist: html/player/ID.htm for every
// player from "player.bak", and the players' index html/players.htm from "players.bak". They only
// lay out the standings; docs/templates.md lists their values in order.
#ifndef RANKGEN_PAGES_PLAYER_PAGES_H_
#define RANKGEN_PAGES_PLAYER_PAGES_H_

#include <string>
#include <string_view>

#include "rankgen/pages/page_context.h"

namespace rankgen {

/// The statement a player page carries for a player whose times a moderator invalidated.
inline constexpr std::string_view kInvalidatedStatement =
    "The times of this player were invalidated by a moderator: every stage counts as no time.";

/// Writes html/player/ID.htm for every player when "player.bak" exists (making html/player when
/// missing), ID the player's page id; a PageWriter. Writes nothing without the template.
bool write_player_pages(const Standings& standings, const PageContext& context, std::string* err);

/// The player pages write_player_pages writes: one per player with the template, else none.
int player_page_count(const Standings& standings, const platform::WorkDir& dir);
/// Makes html/player for the player pages unless it exists; false, with the one-line message in
/// *err, when it cannot be made.
bool make_player_site_dir(const PageContext& context, std::string* err);
/// True when html/player exists as a folder.
bool player_site_dir_exists(const platform::WorkDir& dir);
/// Writes the page of player i alone, as write_player_pages does. REQUIRES: html/player exists,
/// and 0 <= i < standings.player_count.
bool write_player_page(const Standings& standings, const PageContext& context, int i,
                       std::string* err);

/// Writes html/players.htm when "players.bak" exists: every player in table order; a PageWriter.
bool write_players_index(const Standings& standings, const PageContext& context, std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_PAGES_PLAYER_PAGES_H_
