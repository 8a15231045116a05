#include "platform/messages.h"

#include <cstdio>

namespace platform {

MessageSink standard_output_sink() {
  return [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  };
}

}  // namespace platform
