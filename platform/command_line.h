// The command line both programs share: no argument runs the program; "--help" and "--version"
// print and end it; anything else prints the usage line and ends it with status 2.
#ifndef PLATFORM_COMMAND_LINE_H_
#define PLATFORM_COMMAND_LINE_H_

#include <optional>
#include <string_view>

namespace platform {

struct ProgramText {
  std::string_view name;     // "rankgen": the usage line and the version line begin with it
  std::string_view version;  // printed after the name by --version
  std::string_view help;     // printed by --help after the usage line; ends with a line feed
};

/// Reads the command line on standard output's behalf. With no argument returns nothing: the
/// program runs. Otherwise returns the exit status the program ends with: 0 after --help (the
/// usage line "Usage: NAME [--help | --version]" and the help) or --version ("NAME VERSION"),
/// 2 after the usage line for any other command line.
std::optional<int> handle_command_line(int argc, const char* const* argv, const ProgramText& text);

}  // namespace platform

#endif  // PLATFORM_COMMAND_LINE_H_
