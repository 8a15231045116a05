// The standings as data, written on every run after the pages: html/standings.json (described by
// docs/standings.schema.json) and html/times.csv (one record per player and stage). Both only lay
// out the standings; the roster's texts become UTF-8 as json_text.h says. Each file is built a
// player at a time and handed to its writer in large pieces.
#ifndef RANKGEN_EXPORTS_STANDINGS_EXPORT_H_
#define RANKGEN_EXPORTS_STANDINGS_EXPORT_H_

#include <string>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"
#include "rankgen/core/time_text.h"
#include "rankgen/standings/standings.h"

namespace rankgen {

/// Writes the whole of standings.json for the run at the time `clock` gives.
void write_standings_json(platform::AtomicWriter& out, const Standings& standings,
                          const LocalClock& clock);

/// Writes the whole of times.csv, with CR LF where each record ends. REQUIRES: `out` was opened
/// with LineEnd::kAsWritten, so that those stay as they are.
void write_times_csv(platform::AtomicWriter& out, const Standings& standings);

/// Writes both files into dir/html, each made complete in `files`, the run's batch, to replace
/// its previous version with the rest of the site. False, with the one-line message in *err,
/// when one cannot be written. REQUIRES: html exists.
bool write_standings_exports(const Standings& standings, const platform::WorkDir& dir,
                             platform::AtomicBatch& files, const LocalClock& clock,
                             std::string* err);

/// The files write_standings_exports writes, in its order: standings.json, then times.csv.
inline constexpr int kExportFiles = 2;

/// Writes the k-th of those files alone, as write_standings_exports does, so that the two may be
/// made at once on two threads, each into a batch of its own. REQUIRES: 0 <= k < kExportFiles.
bool write_standings_export(int k, const Standings& standings, const platform::WorkDir& dir,
                            platform::AtomicBatch& files, const LocalClock& clock,
                            std::string* err);

}  // namespace rankgen

#endif  // RANKGEN_EXPORTS_STANDINGS_EXPORT_H_
