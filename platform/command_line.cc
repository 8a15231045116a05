/*
 * Turns the command line into either nothing, meaning the program should run, or the exit status
 * it should end with. When the caller passes `mode`, a lone argument is compared with the
 * program's modes before --help and --version.
 */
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
  for (std::string_view mode : text.modes) {
    print(mode);
    print(" | ");
  }
  print("--help | --version]\n");
}

}  // namespace

std::optional<int> handle_command_line(int argc, const char* const* argv, const ProgramText& text,
                                       std::string_view* mode) {
  if (mode != nullptr) *mode = {};
  if (argc == 1) return std::nullopt;
  const std::string_view arg = argc == 2 ? argv[1] : "";
  for (std::string_view known : text.modes) {
    // Without a `mode` to report through, a mode's argument falls to the usage branch and status
    // 2.
    if (arg == known && mode != nullptr) {
      *mode = known;
      return std::nullopt;
    }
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
