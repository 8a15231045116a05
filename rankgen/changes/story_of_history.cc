/*
 * Turns history entries into two views of the same events: the steps of the record for each stage
 * and difficulty, and the steps of each player. tell_story chooses where the record lines come
 * from, and entries_of leaves out the lines that are no entries. tell_entries then adds record
 * steps in file order, gathers the entries that belong to a known player, sorts those by date and
 * only then adds the player steps.
 */
#include "rankgen/changes/story_of_history.h"

#include <algorithm>
#include <unordered_map>

namespace rankgen {
namespace {

bool is_record_kind(ChangeKind kind) {
  return kind == ChangeKind::kRecord || kind == ChangeKind::kSharedRecord;
}

// Player index by display name; -1 for a name that several players share.
std::unordered_map<std::string, int> players_by_name(const roster::PlayerTable& table) {
  std::unordered_map<std::string, int> by_name;
  for (int i = 0; i < table.player_count(); ++i) {
    auto [it, fresh] = by_name.emplace(table[i].display_name, i);
    // The name stays in the map as -1 instead of being erased, so a third player of that name
    // cannot claim it as fresh.
    if (!fresh) it->second = -1;
  }
  return by_name;
}

// Merges only with the latest step of the same stage and difficulty, so lines of one day and time
// must follow each other in the input. Stage and difficulty index the story unchecked.
void add_record_step(const HistoryEntry& e, Story* out) {
  const Change& c = e.change;
  std::vector<RecordStep>& steps =
      out->records[static_cast<std::size_t>(c.stage)][static_cast<std::size_t>(c.difficulty)];
  RecordStep step;
  step.date = e.when.substr(0, 10);
  step.day = day_of_date(step.date);
  step.time = c.new_time;
  // A shared record names the earlier holders apart from the new one: bo equalling Ada's 1:00
  // gives Ada, bo. For an outright record the new player stands alone.
  if (c.kind == ChangeKind::kSharedRecord) step.holders = c.previous_holders;
  step.holders.push_back(c.player);
  // Several lines of one day and one time are one step: the holders it ended with.
  if (!steps.empty() && steps.back().day == step.day && steps.back().time == step.time) {
    // Replaced, not appended to: a later shared line already lists the earlier holders, and
    // appending would name them twice.
    steps.back().holders = std::move(step.holders);
  } else {
    steps.push_back(std::move(step));
  }
  const RecordStep& last = steps.back();
  // An empty date, not a special day number, means that no record has been seen yet.
  if (out->first_record_date.empty() || last.day < out->first_record_day) {
    out->first_record_day = last.day;
    out->first_record_date = last.date;
  }
  if (out->last_record_date.empty() || last.day > out->last_record_day) {
    out->last_record_day = last.day;
    out->last_record_date = last.date;
  }
}

// `player` must be a valid index; tell_entries drops the -1 of unknown and shared names
// beforehand.
void add_player_step(const HistoryEntry& e, int player, Story* out) {
  const Change& c = e.change;
  PlayerStep step;
  step.date = e.when.substr(0, 10);
  step.day = day_of_date(step.date);
  step.stage = c.stage;
  step.difficulty = c.difficulty;
  step.old_time = c.old_time;
  step.new_time = c.new_time;
  switch (c.kind) {
    case ChangeKind::kNewTime:
      step.kind = PlayerStepKind::kNewTime;
      break;
    case ChangeKind::kBetter:
      step.kind = PlayerStepKind::kBetter;
      break;
    case ChangeKind::kRecord:
      step.kind = PlayerStepKind::kRecord;
      break;
    // Only four kinds are passed in, so what is left here is the shared record.
    default:
      step.kind = PlayerStepKind::kSharedRecord;
  }
  out->players[static_cast<std::size_t>(player)].push_back(std::move(step));
}

// The pointers lead into `history.lines` and hold only while that vector is alive and unchanged.
std::vector<const HistoryEntry*> entries_of(const History& history) {
  std::vector<const HistoryEntry*> entries;
  entries.reserve(history.lines.size());
  for (const HistoryLine& line : history.lines) {
    if (line.entry) entries.push_back(&line.read);
  }
  return entries;
}

void tell_entries(const std::vector<const HistoryEntry*>& record_lines,
                  const std::vector<const HistoryEntry*>& other_lines,
                  const roster::PlayerTable& table, Story* out) {
  *out = Story();
  // Sized up front, so that a player without any step still has an empty list at the table's
  // index.
  out->players.resize(static_cast<std::size_t>(table.player_count()));
  const std::unordered_map<std::string, int> by_name = players_by_name(table);
  const auto player_of = [&](const Change& c) {
    auto it = by_name.find(c.player);
    return it == by_name.end() ? -1 : it->second;
  };
  // A player's steps are told in the order of their runs: the two files interleave.
  std::vector<const HistoryEntry*> own;
  for (const HistoryEntry* e : record_lines) {
    if (!is_record_kind(e->change.kind)) continue;
    add_record_step(*e, out);
    if (player_of(e->change) >= 0) own.push_back(e);
  }
  // Record kinds are passed over here, since they were taken from `record_lines`; when both
  // arguments are the same list they would otherwise be told twice.
  for (const HistoryEntry* e : other_lines) {
    const ChangeKind kind = e->change.kind;
    if ((kind == ChangeKind::kNewTime || kind == ChangeKind::kBetter) &&
        player_of(e->change) >= 0) {
      own.push_back(e);
    }
  }
  // Compares just the date, which sorts as text because it is written year first. Being stable,
  // the sort puts records before new and better times within one day and keeps file order
  // otherwise: a record of 2026-12-01 comes before a better time of that day, but after a new time
  // of 2026-11-02.
  std::stable_sort(own.begin(), own.end(), [](const HistoryEntry* a, const HistoryEntry* b) {
    return a->when.compare(0, 10, b->when, 0, 10) < 0;
  });
  for (const HistoryEntry* e : own) add_player_step(*e, player_of(e->change), out);
}

}  // namespace

void tell_story(const History& records, const History& changes, const roster::PlayerTable& table,
                Story* out) {
  const std::vector<const HistoryEntry*> change_entries = entries_of(changes);
  // Records not ours to read: the newest history holds the only record lines there are.
  tell_entries(records.foreign ? change_entries : entries_of(records), change_entries, table, out);
}

}  // namespace rankgen
