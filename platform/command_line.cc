#include "platform/command_line.h"

#include <cstdio>
#include <string>

namespace platform {
namespace {

void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void print_usage(const ProgramText& text) {
  print("Usage: ");
  print(text.name);
  print(" [");
  if (!text.mode.empty()) {
    print(text.mode);
    print(" | ");
  }
  print("--help | --version]\n");
}

}  // namespace

std::optional<int> handle_command_line(int argc, const char* const* argv, const ProgramText& text,
                                       bool* in_mode) {
  if (in_mode != nullptr) *in_mode = false;
  if (argc == 1) return std::nullopt;
  const std::string_view arg = argc == 2 ? argv[1] : "";
  if (!text.mode.empty() && arg == text.mode && in_mode != nullptr) {
    *in_mode = true;
    return std::nullopt;
  }
  if (arg == "--help") {
    print_usage(text);
    print(text.help);
  } else if (arg == "--version") {
    print(text.name);
    print(" ");
    print(text.version);
    print("\n");
  } else {
    print_usage(text);
    return 2;
  }
  return 0;
}

}  // namespace platform
