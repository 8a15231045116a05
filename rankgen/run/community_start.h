// rankgen --init: starts a community in an empty (or nearly empty) working folder with the
// starter files (starter_files.h): every page template, a commented two-player roster, the sample
// tuk3.sh (executable) and tuk3.bat, and the folder static/ with the site's style and script. It
// never overwrites: when any of those names is taken, nothing at all is written.
#ifndef RANKGEN_RUN_COMMUNITY_START_H_
#define RANKGEN_RUN_COMMUNITY_START_H_

#include "platform/file_names.h"
#include "platform/messages.h"

namespace rankgen {

/// Writes the starter files into `dir`, text with the platform's line ends (tuk3.bat always with
/// carriage return and line feed), all put in place together. Returns 0 after one line to
/// `messages` saying what to do next; 1 after one line naming the first starter file whose name
/// is already taken in `dir` (then nothing is written), or after one line naming the file or
/// folder that could not be made.
int start_community(const platform::WorkDir& dir, const platform::MessageSink& messages);

}  // namespace rankgen

#endif  // RANKGEN_RUN_COMMUNITY_START_H_
