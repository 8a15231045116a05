// Any bytes as a saved times file lc/ID.bak. Whatever the file holds, every time read is one the
// ranking can add up without overflow (1 to 1,000,000 seconds; no time is 1200) and the totals are
// the sums. The reading is also compared with a plain model of the number rules, written
// independently on the whole text: white space skipped, an optional sign, digits; a "." after the
// stage number is skipped; anything else that cannot begin a number ends the reading for good.
// Finally the times are saved and read back, which must give them unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/text_model.h"
#include "platform/file_names.h"
#include "platform/text_reader.h"
#include "rankgen/intake/saved_times.h"
#include "roster/capacities.h"
#include "roster/player_table.h"

namespace {

using Times = std::array<std::int32_t, roster::kStageCount * roster::kDifficultyCount>;

class ModelNumbers {
 public:
  explicit ModelNumbers(std::string text) : s_(std::move(text)) {}
  bool read(std::int64_t* value) {
    if (stopped_) return false;
    while (p_ < s_.size() && (s_[p_] == ' ' || (s_[p_] >= 9 && s_[p_] <= 13))) ++p_;
    std::size_t q = p_;
    bool negative = false;
    if (q < s_.size() && (s_[q] == '-' || s_[q] == '+')) negative = s_[q++] == '-';
    if (q >= s_.size() || s_[q] < '0' || s_[q] > '9') {
      stopped_ = true;
      return false;
    }
    std::int64_t n = 0;
    for (; q < s_.size() && s_[q] >= '0' && s_[q] <= '9'; ++q) {
      n = n * 10 + (s_[q] - '0');
      if (n > roster::kLongestSavedTime) n = roster::kLongestSavedTime;
    }
    p_ = q;
    *value = negative ? -n : n;
    return true;
  }
  void skip_dot() {
    if (!stopped_ && p_ < s_.size() && s_[p_] == '.') ++p_;
  }

 private:
  std::string s_;
  std::size_t p_ = 0;
  bool stopped_ = false;
};

Times model_times(std::string_view raw, const Times& before) {
  Times t = before;
  ModelNumbers in(fuzz::as_read(raw));
  for (int s = 0; s < roster::kStageCount; ++s) {
    std::int64_t v;
    if (in.read(&v)) in.skip_dot();
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      std::int32_t& time = t[s * roster::kDifficultyCount + d];
      if (in.read(&v)) time = static_cast<std::int32_t>(v);
      if (time < roster::kNoMinimumTimes[s * roster::kDifficultyCount + d]) time = roster::kNoTime;
    }
  }
  return t;
}

Times times_of(const roster::PlayerRecord& p) {
  Times t;
  for (int s = 0; s < roster::kStageCount; ++s) {
    for (int d = 0; d < roster::kDifficultyCount; ++d) {
      t[s * roster::kDifficultyCount + d] = p.difficulty[d].stage_time[s];
    }
  }
  return t;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void check_record(const roster::PlayerRecord& p) {
  for (const roster::DifficultyBlock& block : p.difficulty) {
    std::int64_t sum = 0;
    for (std::int32_t v : block.stage_time) {
      if (v < 1 || v > roster::kLongestSavedTime) fail("a time out of range");
      sum += v;
    }
    if (block.total_time != sum) fail("total is not the sum");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  // The times held before the reading: none yet (all 0), as for a player without a page.
  roster::PlayerRecord player;
  platform::TextReader in;
  in.open_memory(raw);
  rankgen::read_saved_times(in, player);
  check_record(player);
  if (times_of(player) != model_times(raw, Times{})) fail("reading differs from the number rules");

  // A second file read over the first one's times: what it does not give stays.
  Times first = times_of(player);
  in.open_memory(raw.substr(raw.size() / 2));
  rankgen::read_saved_times(in, player);
  check_record(player);
  if (times_of(player) != model_times(raw.substr(raw.size() / 2), first)) {
    fail("second reading differs from the number rules");
  }

  // Saved and read back: the same times.
  static const std::string root = "/tmp/fuzz_saved_times_" + std::to_string(::getpid());
  static const bool made = std::system(("mkdir -p " + root + "/lc").c_str()) == 0 &&
                           std::atexit([] { (void)std::system(("rm -rf " + root).c_str()); }) == 0;
  if (!made) fail("cannot make the work folder");
  platform::WorkDir dir{root};
  player.page_id = "p";
  player.display_name = "P";
  std::string err;
  if (!rankgen::replace_saved_file(player, dir, rankgen::SavedTimesText(player), &err)) {
    fail("cannot save");
  }
  roster::PlayerRecord back;
  back.page_id = "p";
  if (!rankgen::load_saved_times(back, dir, &err)) fail("cannot load");
  if (times_of(back) != times_of(player)) fail("saved times read back differently");
  check_record(back);
  return 0;
}
