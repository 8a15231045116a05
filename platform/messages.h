// Where a run's messages go, and how they are made. A message is one line of text for the
// operator; it is built without a line end, and send() adds the one line feed that ends it, so
// no text carries "\n" inside. The programs send them to standard output as they happen; tests
// collect them.
#ifndef PLATFORM_MESSAGES_H_
#define PLATFORM_MESSAGES_H_

#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Receives one message per call, the text with its line feed.
using MessageSink = std::function<void(std::string_view text)>;

/// A sink that writes to standard output and flushes, so that messages of a run that is stopped
/// half way are seen.
MessageSink standard_output_sink();

/// Sends the message `text` (no line end of its own) to `sink`, ended by a line feed.
void send(const MessageSink& sink, std::string_view text);

/// A sink that writes to standard error and flushes: the reasons behind fatal messages go there,
/// so that standard output keeps exactly the run's messages.
MessageSink standard_error_sink();

/// Sends the fatal message `text` as send() does; returns 1, the exit status after it.
int send_fatal(const MessageSink& sink, std::string_view text);

/// A message that stops a run and the reason behind it: the file (with its line where that helps)
/// and what the system said, as "lc/anna.bak: No space left on device". The reason is empty where
/// the message says all there is.
struct FatalError {
  std::string message;
  std::string reason;
};

/// Sends the message of `fatal` to `out` and its reason, when it has one and `reasons` is set, to
/// `reasons`, each as send() does; returns 1, the exit status after them.
int send_fatal(const MessageSink& out, const MessageSink& reasons, const FatalError& fatal);

/// "Cannot VERB WHAT: REASON", the message for a file or folder that could not be read, created
/// or written, e.g. cannot("read", "template stage.bak", "No such file or directory").
std::string cannot(std::string_view verb, std::string_view what, std::string_view reason);

/// The reason of cannot() when a file opened but a later read failed.
inline constexpr std::string_view kReadError = "read error";

}  // namespace platform

#endif  // PLATFORM_MESSAGES_H_
