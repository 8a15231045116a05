// The site's static files: every file in the folder static/ of the working directory (a style
// sheet, a script, pictures) is published byte for byte into html/static/ with the pages, in the
// same batch, so it is put in place with them or not at all. Files whose names begin with "." (an
// editor's or a killed run's temporaries) and folders are left out. A file whose published copy
// already holds the same bytes is not replaced, so a web server or cache sees it unchanged.
#ifndef RANKGEN_RUN_STATIC_FILES_H_
#define RANKGEN_RUN_STATIC_FILES_H_

#include <cstdint>
#include <string>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"

namespace rankgen {

/// The folder of static files, in the working directory and inside html/.
inline constexpr std::string_view kStaticDir = "static";

/// Adds the static files of `dir` to `batch` (none without a folder static/). False with the
/// one-line message in *err when a file cannot be read or its copy cannot be written.
bool publish_static_files(const platform::WorkDir& dir, platform::AtomicBatch& batch,
                          std::string* err);

/// Asks for the files that publish_static_files will read, ahead (platform::read_ahead): each
/// static file and its published copy, those of at most `most_bytes`.
void read_static_files_ahead(const platform::WorkDir& dir, std::uint64_t most_bytes);

}  // namespace rankgen

#endif  // RANKGEN_RUN_STATIC_FILES_H_
