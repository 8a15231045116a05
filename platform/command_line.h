// The command line both programs share: no argument runs the program; a program may also run in
// other modes, each named by its one argument (rankgen's "--check" and "--init"); "--help" and
// "--version" print and end it; anything else prints the usage line and ends it with status 2.
#ifndef PLATFORM_COMMAND_LINE_H_
#define PLATFORM_COMMAND_LINE_H_

#include <initializer_list>
#include <optional>
#include <string_view>

namespace platform {

struct ProgramText {
  std::string_view name;     // "rankgen": the usage line and the version line begin with it
  std::string_view version;  // printed after the name by --version
  std::string_view help;     // printed by --help after the usage line; ends with a line feed
  std::initializer_list<std::string_view> modes = {};  // the arguments of the other modes
};

/// Reads the command line on standard output's behalf. With no argument, or with one mode's
/// argument alone (then *mode is set to it; it is empty otherwise), returns nothing: the program
/// runs. Otherwise returns the exit status the program ends with: 0 after --help (the usage line
/// "Usage: NAME [--help | --version]", or "Usage: NAME [MODE | ... | --help | --version]" with
/// the modes in order, and the help) or --version ("NAME VERSION"), 2 after the usage line for
/// any other command line.
std::optional<int> handle_command_line(int argc, const char* const* argv, const ProgramText& text,
                                       std::string_view* mode = nullptr);

}  // namespace platform

#endif  // PLATFORM_COMMAND_LINE_H_
