// Where a run's messages go: one call per message, the text with its line feed. The programs send
// them to standard output as they happen; tests collect them.
#ifndef PLATFORM_MESSAGES_H_
#define PLATFORM_MESSAGES_H_

#include <functional>
#include <string_view>

namespace platform {

using MessageSink = std::function<void(std::string_view text)>;

/// A sink that writes to standard output and flushes, so that messages of a run that is stopped
/// half way are seen.
MessageSink standard_output_sink();

}  // namespace platform

#endif  // PLATFORM_MESSAGES_H_
