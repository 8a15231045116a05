#include "fetchgen/fetch_script.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/atomic_writer.h"
#include "roster/capacities.h"
#include "roster/roster_reader.h"

namespace fetchgen {
namespace {

// The shell script is executable by everyone the umask allows.
constexpr unsigned kShellScriptMode = 0777;

// The command interpreter reads at most this many characters of a script line and loses the rest.
constexpr std::size_t kLongestBatchLine = 8191;

// Both scripts run unattended, so one dead host must not hold the whole job: each lynx call gives
// up after these many seconds without a connection or without data (lynx's own default is five
// hours).
constexpr std::string_view kLynxTimeouts = "-connect_timeout=30 -read_timeout=60";

// Why `url` cannot stand in a script command line, or empty when it can. Inside double quotes the
// command interpreter still ends the argument at a double quote, and no quoting carries a control
// byte intact; lynx would take an argument beginning with "-" for an option, so the roster could
// change what the command does.
std::string_view address_fault(std::string_view url) {
  if (!url.empty() && url.front() == '-') return "begins with \"-\"";
  for (char c : url) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"') return "holds a double quote";
    if (u < 32 || u == 127) return "holds a control byte";
  }
  return {};
}

// The player's line of tuk2.bat without its line end:
// lynx -source -connect_timeout=30 -read_timeout=60 "ADDRESS" >..\lc\ID.htm.
// A batch file expands "%" even inside double quotes, so every "%" is doubled. Bytes 128 to 255
// are written percent-encoded ("%%C8" reaches lynx as %C8): the command interpreter and lynx read
// the script in different code pages, and percent-encoding is how an address carries such bytes.
// Backslashes that end the address are doubled, because lynx's own parsing of its command line
// takes a backslash right before the closing quote as escaping it. Everything else between the
// quotes (blanks, "&", "|", "<", ">", "^", "!") reaches lynx as it stands.
std::string batch_line(const roster::PlayerRecord& player) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string_view url = player.page_url;
  const std::size_t last_other = url.find_last_not_of('\\');
  const std::size_t trailing_backslashes =
      last_other == std::string_view::npos ? url.size() : url.size() - last_other - 1;
  std::string line = "lynx -source ";
  line += kLynxTimeouts;
  line += " \"";
  for (char c : url) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '%') {
      line += "%%";
    } else if (u >= 128) {
      line += "%%";
      line += kHex[u >> 4];
      line += kHex[u & 15];
    } else {
      line += c;
    }
  }
  line.append(trailing_backslashes, '\\');
  line += "\" >..\\";
  line += platform::kPageDir;
  line += '\\';
  line += player.page_id;
  line += platform::kPlayerPageSuffix;
  return line;
}

}  // namespace

std::vector<AddressFault> find_address_faults(const roster::PlayerTable& table) {
  std::vector<AddressFault> faults;
  for (const roster::PlayerRecord& player : table.records) {
    if (!roster::has_page_url(player)) continue;
    const std::string who = "player " + platform::quoted(player.display_name) + " (page id " +
                            platform::quoted(player.page_id) + ") has ";
    std::string_view fault = address_fault(player.page_url);
    if (!fault.empty()) {
      faults.push_back(
          {&player, roster::roster_error(who + "page address " + platform::quoted(player.page_url) +
                                         ", which " + std::string(fault))});
      continue;
    }
    // Too long to quote in the message.
    const std::size_t length = batch_line(player).size();
    if (length > kLongestBatchLine) {
      faults.push_back(
          {&player, roster::roster_error(
                        who + "a page address of " + std::to_string(player.page_url.size()) +
                        " bytes, which makes a tuk2.bat line of " + std::to_string(length) +
                        " characters, beyond the command interpreter's limit of " +
                        std::to_string(kLongestBatchLine))});
    }
  }
  return faults;
}

namespace {

// Checks every address that goes into the scripts; false with the message for the first fault.
bool check_addresses(const roster::PlayerTable& table, std::string* err) {
  const std::vector<AddressFault> faults = find_address_faults(table);
  if (faults.empty()) return true;
  *err = faults.front().message;
  return false;
}

// cd lynx / one line per player / cd .. / tuk3.bat.
void write_batch_script(const roster::PlayerTable& table, platform::AtomicWriter& out) {
  out.write("cd ");
  out.write(platform::kLynxDir);
  out.put('\n');
  for (const roster::PlayerRecord& player : table.records) {
    if (!roster::has_page_url(player)) continue;
    out.write(batch_line(player));
    out.put('\n');
  }
  out.write("cd ..\n");
  out.write(platform::kAfterFetchBat);
  out.put('\n');
}

// Pages fetched at a time: a long roster takes a fraction of the time one fetch after another
// takes, without flooding the players' hosts or the operator's line.
constexpr std::size_t kFetchLanes = 8;

// One fetch: lynx -source ... 'ADDRESS' >lc/ID.htm || : >lc/ID.htm. Nothing is special inside
// single quotes; a quote itself ends the quoted text, is written escaped and the quoting starts
// anew. Page ids are plain file names and need no quoting. A lynx that gives up on a time limit
// leaves what it had received, and a page cut inside its last row still names every stage (a
// cut "1:05" reads as a time of 1 second), so after a failed lynx the page is emptied: it reads
// as failed and the saved times stand in for it.
void write_shell_fetch(const roster::PlayerRecord& player, platform::AtomicWriter& out) {
  out.write("lynx -source ");
  out.write(kLynxTimeouts);
  out.write(" '");
  std::string_view url = player.page_url;
  for (std::size_t quote; (quote = url.find('\'')) != std::string_view::npos;) {
    out.write(url.substr(0, quote));
    out.write("'\\''");
    url.remove_prefix(quote + 1);
  }
  out.write(url);
  const std::string page = platform::player_page_name(player.page_id);
  out.write("' >");
  out.write(page);
  out.write(" || : >");
  out.write(page);
  out.put('\n');
}

// #!/bin/sh, then up to kFetchLanes lanes, each a subshell in the background that fetches its
// share of the pages one after another (player i in lane i mod kFetchLanes, in table order); then
// "wait", so that ./tuk3.sh runs only after every fetch has ended. lynx itself still writes each
// page to lc/ID.htm, and a fetch that fails or times out leaves it empty, a page that reads as
// failed.
void write_shell_script(const roster::PlayerTable& table, platform::AtomicWriter& out) {
  std::vector<const roster::PlayerRecord*> fetched;
  for (const roster::PlayerRecord& player : table.records) {
    if (roster::has_page_url(player)) fetched.push_back(&player);
  }
  out.write("#!/bin/sh\n# Written by fetchgen: fetches the players' pages into lc/, up to ");
  out.write(std::to_string(kFetchLanes));
  out.write(" at a time, then runs ");
  out.write(platform::kAfterFetchSh);
  out.write(".\n");
  for (std::size_t lane = 0; lane < std::min(kFetchLanes, fetched.size()); ++lane) {
    out.write("(\n");
    for (std::size_t i = lane; i < fetched.size(); i += kFetchLanes) {
      write_shell_fetch(*fetched[i], out);
    }
    out.write(") &\n");
  }
  out.write("wait\n./");
  out.write(platform::kAfterFetchSh);
  out.put('\n');
}

int fatal(const platform::MessageSink& messages, std::string_view verb, std::string_view what,
          const std::string& why) {
  return platform::send_fatal(messages, platform::cannot(verb, what, why));
}

}  // namespace

int write_fetch_scripts(const platform::WorkDir& dir, const platform::MessageSink& messages,
                        platform::AtomicBatch::Mode mode) {
  roster::PlayerTable table;
  std::string err;
  if (!roster::read_roster(dir, &table, &err) || !check_addresses(table, &err)) {
    return platform::send_fatal(messages, err);
  }

  // Both scripts are complete on disk before either replaces its old version, so a script that
  // cannot be created or written (a full disk) leaves both old scripts as they were.
  platform::AtomicBatch scripts(mode);
  // Script temporaries that a killed fetchgen left are never used; clear them away.
  if (!scripts.dry_run()) platform::remove_stale_temporaries(dir.root);
  // Both scripts have lynx write into lc/.
  if (!scripts.ensure_directory(dir.path(platform::kPageDir), &err)) {
    return fatal(messages, "create", "directory " + std::string(platform::kPageDir), err);
  }

  const std::string_view bat_name = platform::kFetchScriptBat;
  const std::string_view sh_name = platform::kFetchScriptSh;
  platform::AtomicWriter bat;
  platform::AtomicWriter sh;
  if (!scripts.open(bat, dir.path(bat_name), platform::LineEnd::kCrLf, 0666, &err)) {
    return fatal(messages, "create", bat_name, err);
  }
  if (kWritesShellScript &&
      !scripts.open(sh, dir.path(sh_name), platform::LineEnd::kPlatform, kShellScriptMode, &err)) {
    return fatal(messages, "create", sh_name, err);
  }
  write_batch_script(table, bat);
  if (kWritesShellScript) write_shell_script(table, sh);
  if (!scripts.add(bat, std::string(bat_name), &err))
    return fatal(messages, "write", bat_name, err);
  if (kWritesShellScript && !scripts.add(sh, std::string(sh_name), &err)) {
    return fatal(messages, "write", sh_name, err);
  }
  std::string failed;
  if (!scripts.commit(&err, &failed)) return fatal(messages, "write", failed, err);
  return 0;
}

}  // namespace fetchgen
