#include "rankgen/intake/saved_times.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/atomic_writer.h"
#include "platform/messages.h"
#include "roster/capacities.h"

namespace rankgen {
namespace {

// Numbers are read by hand: the format is fixed, the reading must not depend on a locale, and
// the rules for a damaged file (below) are exact in a way that a library scanner does not promise.
class NumberReader {
 public:
  explicit NumberReader(platform::TextReader& in) : in_(in), c_(in.get()) {}

  /// Skips white space, then reads an optionally signed decimal number. False, with nothing more
  /// to be read from then on, when what follows cannot begin a number: the end of the text, a
  /// character other than a sign or a digit, or a sign without a digit after it. A value beyond
  /// kLongestSavedTime in either direction is held at it, so nothing overflows.
  bool read(std::int32_t* value) {
    if (stopped_) return false;
    while (c_ == ' ' || (c_ >= 9 && c_ <= 13)) c_ = in_.get();
    bool negative = false;
    if (c_ == '-' || c_ == '+') {
      negative = c_ == '-';
      c_ = in_.get();
    }
    if (c_ < '0' || c_ > '9') {
      // A lone sign stops the reading too, so that "--5" never reads as -5 further on.
      stopped_ = true;
      return false;
    }
    std::int32_t n = 0;
    while (c_ >= '0' && c_ <= '9') {
      if (n < roster::kLongestSavedTime) n = n * 10 + (c_ - '0');
      c_ = in_.get();
    }
    if (n > roster::kLongestSavedTime) n = roster::kLongestSavedTime;
    *value = negative ? -n : n;
    return true;
  }

  /// Consumes `c` when it is the next character; anything else is left for the next number.
  void skip_if(char c) {
    if (!stopped_ && c_ == static_cast<unsigned char>(c)) c_ = in_.get();
  }

 private:
  platform::TextReader& in_;
  int c_;  // the character after what has been read; -1 at the end
  bool stopped_ = false;
};

std::string backup_name(const roster::PlayerRecord& player, const platform::WorkDir& dir) {
  return dir.path(platform::saved_times_name(player.page_id));
}

}  // namespace

SavedTimesText::SavedTimesText(const roster::PlayerRecord& player) {
  auto put_int = [this](std::int32_t value) {
    auto result = std::to_chars(bytes_ + size_, bytes_ + sizeof bytes_, value);
    size_ = static_cast<std::size_t>(result.ptr - bytes_);
  };
  for (int s = 0; s < roster::kStageCount; ++s) {
    if (s + 1 < 10) bytes_[size_++] = ' ';
    put_int(s + 1);
    bytes_[size_++] = '.';
    for (const roster::DifficultyBlock& block : player.difficulty) {
      bytes_[size_++] = ' ';
      put_int(block.stage_time[s]);
    }
    bytes_[size_++] = '\n';
  }
}

bool saved_file_holds(const roster::PlayerRecord& player, const platform::WorkDir& dir,
                      const SavedTimesText& text) {
  return platform::file_holds_text(backup_name(player, dir), text.view());
}

namespace {

bool backing_up_failed(const roster::PlayerRecord& player, const std::string& why, std::string* err,
                       std::string* reason) {
  if (err) *err = "ERROR BACKING UP " + player.display_name;
  if (reason) *reason = platform::saved_times_name(player.page_id) + ": " + why;
  return false;
}

}  // namespace

bool replace_saved_file(const roster::PlayerRecord& player, const platform::WorkDir& dir,
                        const SavedTimesText& text, std::string* err,
                        platform::OldVersionRemover* remover, std::string* reason) {
  const std::string path = backup_name(player, dir);
  platform::AtomicWriter out;
  std::string why;
  if (out.open(path, platform::LineEnd::kPlatform, 0666, &why)) {
    out.write(text.view());
    if (out.commit(&why, remover)) return true;
  }
  return backing_up_failed(player, why, err, reason);
}

bool prepare_saved_file(const roster::PlayerRecord& player, const platform::WorkDir& dir,
                        const SavedTimesText& text, platform::AtomicWriter& out,
                        platform::SpareFiles* spares) {
  return out.prepare(backup_name(player, dir), text.view(), platform::LineEnd::kPlatform, 0666,
                     nullptr, spares);
}

bool replace_saved_file(const roster::PlayerRecord& player, platform::AtomicWriter& made,
                        std::string* err, platform::OldVersionRemover* remover,
                        std::string* reason) {
  std::string why;
  if (made.commit(&why, remover)) return true;
  return backing_up_failed(player, why, err, reason);
}

void read_saved_times(platform::TextReader& reader, roster::PlayerRecord& player,
                      const roster::MinimumTimes& minimum) {
  NumberReader in(reader);
  for (int s = 0; s < roster::kStageCount; ++s) {
    std::int32_t stage_number;
    if (in.read(&stage_number)) in.skip_if('.');
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      std::int32_t& time = player.difficulty[d].stage_time[s];
      in.read(&time);
      if (time < minimum[s * roster::kDifficultyCount + d]) time = roster::kNoTime;
    }
  }
  roster::sum_total_times(player);
}

bool load_saved_times(roster::PlayerRecord& player, const platform::WorkDir& dir, std::string* err,
                      const roster::MinimumTimes& minimum, std::string* reason) {
  platform::TextReader reader;
  std::string why;
  bool ok = reader.open(backup_name(player, dir), &why);
  if (ok) {
    roster::PlayerRecord read = player;
    read_saved_times(reader, read, minimum);
    // A read error cuts the file short; the times are then not trusted at all.
    ok = !reader.failed();
    if (ok) player.difficulty = read.difficulty;
    why = platform::kReadError;
  }
  if (ok) return true;
  if (err) *err = "ERROR READING BACKUP FOR " + player.display_name + ".";
  if (reason) *reason = platform::saved_times_name(player.page_id) + ": " + why;
  return false;
}

bool saved_file_absent(const roster::PlayerRecord& player, const platform::WorkDir& dir) {
  std::error_code ec;
  const std::filesystem::file_status st =
      std::filesystem::symlink_status(std::filesystem::path(backup_name(player, dir)), ec);
  return st.type() == std::filesystem::file_type::not_found;
}

std::string new_player_message(std::string_view display_name) {
  std::string text = "NEW PLAYER ";
  text += display_name;
  text += " HAS NO SAVED TIMES YET.";
  return text;
}

bool read_minimum_times(const platform::WorkDir& dir, roster::MinimumTimes* out, std::string* err) {
  *out = roster::kNoMinimumTimes;
  const std::string path = dir.path(platform::kMinimumFile);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::path(path), ec) && !ec) return true;
  platform::TextReader reader;
  std::string why;
  if (reader.open(path, &why)) {
    // Read as saved times are, over entries of 1 that nothing is below, so that an entry left
    // out stays 1.
    roster::PlayerRecord read;
    for (roster::DifficultyBlock& block : read.difficulty) block.stage_time.fill(1);
    read_saved_times(reader, read, roster::MinimumTimes{});
    if (!reader.failed()) {
      for (int s = 0; s < roster::kStageCount; ++s) {
        for (int d = 0; d < roster::kDifficultyCount; ++d) {
          (*out)[s * roster::kDifficultyCount + d] =
              std::max<std::int32_t>(1, read.difficulty[d].stage_time[s]);
        }
      }
      return true;
    }
    why = platform::kReadError;
  }
  *err = platform::cannot("read", platform::kMinimumFile, why);
  return false;
}

}  // namespace rankgen
