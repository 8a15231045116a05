#include "rankgen/run/community_start.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/atomic_writer.h"
#include "rankgen/run/starter_files.h"

namespace rankgen {
namespace {

// The starter file's path in `dir`, its folders joined with the platform's separator.
std::string starter_path(std::string_view root, std::string_view name) {
  std::string path(root);
  for (std::size_t slash; (slash = name.find('/')) != std::string_view::npos;) {
    path = platform::join_path(path, name.substr(0, slash));
    name.remove_prefix(slash + 1);
  }
  return platform::join_path(path, name);
}

// A command-interpreter script keeps its carriage returns on every system; a shell script must be
// executable.
platform::LineEnd line_end_of(std::string_view name) {
  return name.ends_with(".bat") ? platform::LineEnd::kCrLf : platform::LineEnd::kPlatform;
}
unsigned mode_of(std::string_view name) { return name.ends_with(".sh") ? 0777 : 0666; }

bool name_taken(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

int start_community(const platform::WorkDir& dir, const platform::MessageSink& messages) {
  for (const StarterFile& file : starter_files()) {
    const std::string path = starter_path(dir.root, file.name);
    if (name_taken(path)) {
      return platform::send_fatal(
          messages, platform::cannot("create", starter_path("", file.name),
                                     "it exists already; rankgen --init overwrites nothing, so "
                                     "nothing was written"));
    }
  }
  platform::AtomicBatch batch;
  std::string err;
  for (const StarterFile& file : starter_files()) {
    const std::string name = starter_path("", file.name);
    const std::size_t slash = file.name.rfind('/');
    if (slash != std::string_view::npos &&
        !batch.ensure_directory(starter_path(dir.root, file.name.substr(0, slash)), &err)) {
      return platform::send_fatal(
          messages, platform::cannot("create", starter_path("", file.name.substr(0, slash)), err));
    }
    platform::AtomicWriter out;
    if (!batch.open(out, starter_path(dir.root, file.name), line_end_of(file.name),
                    mode_of(file.name), &err)) {
      return platform::send_fatal(messages, platform::cannot("create", name, err));
    }
    out.write(file.bytes);
    if (!batch.add(out, name, &err)) {
      return platform::send_fatal(messages, platform::cannot("write", name, err));
    }
  }
  std::string failed;
  if (!batch.commit(&err, &failed)) {
    return platform::send_fatal(messages, platform::cannot("write", failed, err));
  }
  platform::send(messages,
                 "A new community is ready: put the players into roster.txt, then run fetchgen "
                 "and the fetch script tuk2.sh (tuk2.bat on Windows)");
  return 0;
}

}  // namespace rankgen
