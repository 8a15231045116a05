/*
 * Copies the files lying directly in static/ into html/static/ through the run's batch, and can
 * ask for the same files ahead of that. Both jobs list the folder through file_names_in, so they
 * cover the same names. Publishing ends at the first file that fails; copies added before it stay
 * in the batch, whose commit is left to the caller.
 */
#include "rankgen/run/static_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/machine.h"
#include "platform/messages.h"
#include "platform/text_reader.h"

namespace rankgen {
namespace {

// The names of the files directly in `folder`, sorted, hidden ones left out.
std::vector<std::string> file_names_in(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, and an error midway ends the walk with the
  // names found so far. An error from is_directory does not end it, since increment sets ec anew
  // before the next test.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.' || it->is_directory(ec)) continue;
    names.push_back(name);
  }
  // Directory iteration has no set order; sorting keeps the order of the batch the same from run
  // to run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void read_static_files_ahead(const platform::WorkDir& dir, std::uint64_t most_bytes) {
  const std::string published_dir = platform::join_path(platform::kHtmlDir, kStaticDir);
  for (const std::string& name : file_names_in(dir.path(kStaticDir))) {
    platform::read_ahead(dir.path(platform::join_path(kStaticDir, name)), most_bytes);
    platform::read_ahead(dir.path(platform::join_path(published_dir, name)), most_bytes);
  }
}

bool publish_static_files(const platform::WorkDir& dir, platform::AtomicBatch& batch,
                          std::string* err) {
  const std::string source = dir.path(kStaticDir);
  std::error_code ec;
  // A missing folder counts as success, and html/static/ is then not made.
  if (!std::filesystem::is_directory(source, ec)) return true;
  const std::string published_dir = platform::join_path(platform::kHtmlDir, kStaticDir);
  std::string why;
  if (!batch.ensure_directory(dir.path(published_dir), &why)) {
    *err = platform::cannot("create", "directory " + published_dir, why);
    return false;
  }
  std::string bytes;
  for (const std::string& name : file_names_in(source)) {
    const std::string from = platform::join_path(kStaticDir, name);
    if (!platform::read_file_bytes(dir.path(from), &bytes, &why)) {
      *err = platform::cannot("read", from, why);
      return false;
    }
    const std::string to = platform::join_path(published_dir, name);
    // A published copy that already holds these bytes stays as it is, as an unchanged page does.
    platform::AtomicWriter out;
    if (!batch.open_unless_same(out, dir.path(to), platform::LineEnd::kAsWritten, 0666, &why)) {
      *err = platform::cannot("create", to, why);
      return false;
    }
    out.write(bytes);
    if (!batch.add(out, to, &why)) {
      *err = platform::cannot("write", to, why);
      return false;
    }
  }
  return true;
}

}  // namespace rankgen
