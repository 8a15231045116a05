/*
 * Builds message text and hands each message to a sink as one finished line.
 */
#include "platform/messages.h"

#include <cstdio>

namespace platform {

MessageSink standard_output_sink() {
  return [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  };
}

MessageSink standard_error_sink() {
  return [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  };
}

// Text and line feed are joined first, so the sink gets the whole line in one call. An empty sink
// would throw std::bad_function_call.
void send(const MessageSink& sink, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line += text;
  line += '\n';
  sink(line);
}

int send_fatal(const MessageSink& sink, std::string_view text) {
  send(sink, text);
  return 1;
}

int send_fatal(const MessageSink& out, const MessageSink& reasons, const FatalError& fatal) {
  send(out, fatal.message);
  // `reasons` may be an empty function, but `out` is called without a test.
  if (reasons && !fatal.reason.empty()) send(reasons, fatal.reason);
  return 1;
}

std::string cannot(std::string_view verb, std::string_view what, std::string_view reason) {
  std::string text = "Cannot ";
  text += verb;
  text += ' ';
  text += what;
  text += ": ";
  text += reason;
  return text;
}

}  // namespace platform
