// The standings as data, written on every run beside the pages: html/standings.json (described
// by docs/standings.schema.json) and html/times.csv (one record per player and stage). Both lay
// out the results computed once for the run; texts of the roster become UTF-8 as json_text.h
// says.
#ifndef RANKGEN_EXPORTS_STANDINGS_EXPORT_H_
#define RANKGEN_EXPORTS_STANDINGS_EXPORT_H_

#include <string>

#include "platform/file_names.h"
#include "rankgen/standings/player_results.h"
#include "rankgen/standings/time_text.h"
#include "roster/player_table.h"

namespace rankgen {

/// The whole of standings.json for the run at the time `clock` gives.
std::string standings_json(const roster::PlayerTable& players, const PlayerResults& results,
                           const LocalClock& clock);

/// The whole of times.csv, with line feeds where its records end (stored as CR LF).
std::string times_csv(const roster::PlayerTable& players, const PlayerResults& results);

/// Writes both files into dir/html, each replaced whole. False, with the one-line message in
/// *err, when one cannot be written; it then keeps its previous version. REQUIRES: html exists.
bool write_standings_exports(const roster::PlayerTable& players, const PlayerResults& results,
                             const platform::WorkDir& dir, const LocalClock& clock,
                             std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_EXPORTS_STANDINGS_EXPORT_H_
