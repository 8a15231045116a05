#include "rankgen/changes/run_commit.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <system_error>

#include "platform/text_reader.h"

namespace rankgen {
namespace {

// A history read again from the start gives up after this many tries while runs keep writing;
// the last reading then serves, as good as one taken a moment earlier.
constexpr int kUnlockedTries = 50;

bool is_record(ChangeKind kind) {
  return kind == ChangeKind::kRecord || kind == ChangeKind::kSharedRecord;
}

// The lines of a state appended to a history (only the record lines, for the records), the oldest
// cut beyond the format's bound.
void append_lines(History& history, const std::vector<std::string>& lines, bool records_only,
                  const HistoryFormat& format) {
  for (const std::string& line : lines) {
    HistoryLine h;
    h.text = line;
    std::string why;
    h.entry = parse_history_line(line, &h.read, &why);
    if (records_only && !(h.entry && is_record(h.read.change.kind))) continue;
    history.lines.push_back(std::move(h));
  }
  append_changes(history, "", {}, format);  // only the cut
}

std::vector<Change> record_changes_of(const std::vector<Change>& changes) {
  std::vector<Change> records;
  std::copy_if(changes.begin(), changes.end(), std::back_inserter(records),
               [](const Change& c) { return is_record(c.kind); });
  return records;
}

enum class StateFile { kMissing, kRead, kDamaged };

// The state's text with line feeds; a file that cannot be opened or read counts as damaged, so
// that the run says so and goes on from the saved times.
StateFile read_state_text(const std::string& path, std::string* text, std::string* why) {
  platform::TextReader in;
  in.keep_ctrl_z();
  text->clear();
  if (!in.open(path, why)) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) return StateFile::kMissing;
    *why = "cannot be read (" + *why + ")";
    return StateFile::kDamaged;
  }
  for (std::string_view block = in.next_block(); !block.empty(); block = in.next_block()) {
    text->append(block);
  }
  if (in.failed()) {
    *why = "cannot be read (" + std::string(platform::kReadError) + ")";
    return StateFile::kDamaged;
  }
  return StateFile::kRead;
}

void read_state(const platform::WorkDir& dir, const platform::MessageSink& messages,
                ChangesBase* out) {
  std::string why, text;
  const StateFile found = read_state_text(dir.path(platform::kStateFile), &text, &why);
  out->have_state = found == StateFile::kRead && parse_run_state(text, &out->state, &why);
  if (found != StateFile::kMissing && !out->have_state) {
    platform::send(messages, std::string(platform::kStateFile) + " " + why +
                                 "; the saved times serve as the last run's");
    out->state = RunState();
  }
}

// The state's lines go where a run stopped after the state has not put them yet: a history one
// run behind the state, or none at all (a history is made only once there is a line to put in it,
// and one the operator removed starts again from the last run's lines). A missing records.txt gets
// every record line the history holds.
void roll_forward(ChangesBase* out) {
  const std::uint64_t run = out->state.run;
  History& history = out->history;
  if (out->have_state && !history.foreign && run != 0 &&
      (!history.found || history.run + 1 == run)) {
    append_lines(history, out->state.pending, false, kChangesHistory);
    history.run = run;
    // The number moves on in the file too, or a later state would find it two runs behind.
    out->history_behind = history.found || !out->state.pending.empty();
  }
  History& records = out->records;
  if (records.foreign) return;
  if (!records.found) {
    if (history.foreign) return;
    for (const HistoryLine& h : history.lines) {
      if (h.entry && is_record(h.read.change.kind)) records.lines.push_back(h);
    }
    records.run = history.run;
    out->records_behind = !records.lines.empty();
  } else if (out->have_state && run != 0 && records.run + 1 == run) {
    append_lines(records, out->state.pending, true, kRecordsHistory);
    records.run = run;
    out->records_behind = true;
  }
}

bool write_file(const std::string& path, std::string_view name, bool dry_run,
                const std::function<void(platform::AtomicWriter&)>& fill, std::string* err) {
  if (dry_run) {
    // Written nowhere, and only foreseen to be writable.
    if (const int error = platform::foresee_replace(path); error != 0) {
      *err = platform::cannot("write", name, std::strerror(error));
      return false;
    }
    return true;
  }
  platform::AtomicWriter out;
  std::string why;
  // A file kept elsewhere through a link, or readable only by its owner, stays so.
  if (out.open_in_place(path, platform::LineEnd::kPlatform, 0666, &why)) {
    fill(out);
    if (out.commit(&why)) return true;
  }
  *err = platform::cannot("write", name, why);
  return false;
}

bool write_history_file(const platform::WorkDir& dir, bool dry_run, const History& history,
                        const HistoryFormat& format, std::string* err) {
  return write_file(
      dir.path(format.file), format.file, dry_run,
      [&](platform::AtomicWriter& out) { write_history(out, history, format); }, err);
}

bool write_state_file(const platform::WorkDir& dir, bool dry_run, const std::string& text,
                      std::string* err) {
  return write_file(
      dir.path(platform::kStateFile), platform::kStateFile, dry_run,
      [&](platform::AtomicWriter& out) { out.write(text); }, err);
}

}  // namespace

void read_changes_base(const platform::WorkDir& dir, const platform::MessageSink& messages,
                       ChangesBase* out) {
  *out = ChangesBase();
  read_history(dir.path(platform::kHistoryFile), &out->history, messages);
  read_state(dir, messages, out);
  read_history(dir.path(platform::kRecordsFile), &out->records, messages, kRecordsHistory);
  roll_forward(out);
}

void read_changes_base_unlocked(const platform::WorkDir& dir, const platform::MessageSink& messages,
                                ChangesBase* out) {
  const std::string path = dir.path(platform::kHistoryFile);
  const auto first_line = [&path] {
    platform::TextReader in;
    std::string line;
    bool ended = false;
    if (in.open(path)) in.read_line(&line, &ended);
    return line;
  };
  for (int tries = 1;; ++tries) {
    // Messages only from the reading that serves, so that each is given once.
    std::string said;
    const platform::MessageSink collect = [&said](std::string_view text) { said += text; };
    *out = ChangesBase();
    read_history(path, &out->history, collect);
    const std::string signature = first_line();
    read_state(dir, collect, out);
    if (first_line() == signature || tries == kUnlockedTries) {
      read_history(dir.path(platform::kRecordsFile), &out->records, collect, kRecordsHistory);
      roll_forward(out);
      if (!said.empty()) messages(said);
      return;
    }
  }
}

bool complete_last_commit(const platform::WorkDir& dir, ChangesBase& base, std::string* err,
                          bool dry_run) {
  if (base.history_behind &&
      !write_history_file(dir, dry_run, base.history, kChangesHistory, err)) {
    return false;
  }
  base.history.found |= base.history_behind;
  base.history_behind = false;
  if (base.records_behind &&
      !write_history_file(dir, dry_run, base.records, kRecordsHistory, err)) {
    return false;
  }
  base.records.found |= base.records_behind;
  base.records_behind = false;
  return true;
}

bool write_first_state(const platform::WorkDir& dir, std::vector<PlayerBefore> players,
                       ChangesBase& base, std::string* err, bool dry_run) {
  RunState state;
  state.run = base.history.run;
  state.players = std::move(players);
  if (!write_state_file(dir, dry_run, format_run_state(state), err)) return false;
  base.have_state = true;
  base.state = std::move(state);
  return true;
}

bool commit_changes(const platform::WorkDir& dir, bool dry_run, std::string_view when,
                    const std::vector<Change>& changes, std::vector<PlayerBefore> players,
                    bool history_changed, ChangesBase& base, std::string* err) {
  if (changes.empty() && players == base.state.players) {
    return !history_changed || base.history.foreign ||
           write_history_file(dir, dry_run, base.history, kChangesHistory, err);
  }
  RunState state;
  state.run = std::max(base.state.run, base.history.run) + 1;
  state.pending.reserve(changes.size());
  for (const Change& c : changes) state.pending.push_back(format_history_line(when, c));
  state.players = std::move(players);
  // The commit point: once the state is in place, the next run finds these lines here.
  if (!write_state_file(dir, dry_run, format_run_state(state), err)) return false;
  // A file that does not exist yet is made only for a line to put in it: the next run's roll
  // forward takes the state's lines to a missing file as to one a run behind.
  if (!base.history.foreign) {
    base.history.run = state.run;
    append_changes(base.history, when, changes);
    if ((base.history.found || !changes.empty() || history_changed) &&
        !write_history_file(dir, dry_run, base.history, kChangesHistory, err)) {
      return false;
    }
  }
  if (!base.records.foreign) {
    const std::vector<Change> records = record_changes_of(changes);
    base.records.run = state.run;
    append_changes(base.records, when, records, kRecordsHistory);
    if ((base.records.found || !records.empty()) &&
        !write_history_file(dir, dry_run, base.records, kRecordsHistory, err)) {
      return false;
    }
  }
  base.state = std::move(state);
  return true;
}

}  // namespace rankgen
