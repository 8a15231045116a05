#include "rankgen/core/template_expander.h"

#include <algorithm>
#include <string_view>

namespace rankgen {

void TemplateExpander::attach(platform::TextReader* in, platform::AtomicWriter* out) {
  in_ = in;
  out_ = out;
}

void TemplateExpander::detach() {
  in_ = nullptr;
  out_ = nullptr;
}

void TemplateExpander::shift_in(int c) {
  window_[0] = window_[1];
  window_[1] = window_[2];
  window_[2] = window_[3];
  window_[3] = window_[4];
  window_[4] = c;
  const int a = window_[1], b = window_[2], d = window_[4];
  const int prev = window_[3];
  // A run of one or two marker characters is written when the run ends; longer runs are points
  // or markers and write nothing.
  if (a != '*' && b == '*' && prev == '*' && d != '*') {
    emit('*');
    emit('*');
  } else if (b != '*' && prev == '*' && d != '*') {
    emit('*');
  } else if (a != '&' && b == '&' && prev == '&' && d != '&') {
    emit('&');
    emit('&');
  } else if (b != '&' && prev == '&' && d != '&') {
    emit('&');
  }
  if (d >= 0 && d != '*' && d != '&') emit(static_cast<char>(d));
}

void TemplateExpander::end_of_pass() {
  recorded_length_ = -1;
  replay_position_ = -1;
  pass_count_ = -1;
  skipping_ = false;
}

void TemplateExpander::replay_plain_run() {
  // A character other than "*" and "&" whose predecessor is neither writes only itself and ends
  // no run, and a window ending in such characters is never at a point. The pass's last
  // character is left to step(), which completes the pass.
  if (!bulk_replay_ || replay_position_ == -1 || boundary_pending_ || skipping_ ||
      window_[4] == '*' || window_[4] == '&') {
    return;
  }
  const char* recording = repeat_buffer_.data();
  const std::int32_t from = replay_position_;
  const std::int32_t last = recorded_length_ - 1;
  std::int32_t to = from;
  while (to < last && recording[to] != '*' && recording[to] != '&') ++to;
  if (to == from) return;
  out_->write(std::string_view(recording + from, static_cast<std::size_t>(to - from)));
  for (std::int32_t i = std::max(from, to - 5); i < to; ++i) {
    window_[0] = window_[1];
    window_[1] = window_[2];
    window_[2] = window_[3];
    window_[3] = window_[4];
    window_[4] = static_cast<unsigned char>(recording[i]);
  }
  replay_position_ = to;
}

bool TemplateExpander::step() {
  if (boundary_pending_) {
    // The end of a pass acts like the closing marker: held-back characters are written and the
    // next pass (or the text after the section) starts a fresh run.
    boundary_pending_ = false;
    shift_in(kBoundary);
  }
  int c;
  bool from_template = replay_position_ == -1;
  if (!from_template) {
    c = static_cast<unsigned char>(repeat_buffer_[static_cast<std::size_t>(replay_position_)]);
    if (++replay_position_ == recorded_length_) {
      replay_position_ = 0;
      if (++pass_count_ >= player_count_) end_of_pass();
      boundary_pending_ = true;
    }
  } else {
    c = in_->get();
    if (c < 0) {
      shift_in(kBoundary);
      // A template that ends inside a row section has had it written once (or, for an empty
      // list, passed over); the next template starts idle.
      end_of_pass();
      return false;
    }
    if (recorded_length_ != -1) {
      repeat_buffer_.push_back(static_cast<char>(c));
      ++recorded_length_;
    }
  }
  shift_in(c);
  if (from_template && window_[2] == '&' && window_[3] == '&' && window_[4] == '&') {
    // The marker is consumed: a fourth "&" starts a new run instead of forming another marker.
    window_[2] = window_[3] = window_[4] = kMarkerDone;
    if (recorded_length_ == -1) {
      recorded_length_ = 0;
      repeat_buffer_.clear();
      skipping_ = player_count_ == 0;
    } else {
      recorded_length_ -= 3;
      repeat_buffer_.resize(static_cast<std::size_t>(recorded_length_));
      if (player_count_ <= 1 || pass_count_ != -1 || recorded_length_ == 0) {
        end_of_pass();
      } else {
        replay_position_ = 0;
        pass_count_ = 1;
      }
    }
  }
  return true;
}

bool TemplateExpander::advance_to_point() {
  for (;;) {
    replay_plain_run();
    if (!step()) return false;
    if (!skipping_ && at_point()) return true;
  }
}

void TemplateExpander::copy_rest() {
  do {
    replay_plain_run();
  } while (step());
}

void TemplateExpander::end_repetition() {
  if (recorded_length_ == -1) return;
  if (replay_position_ == 0 && pass_count_ >= 1) {
    // Called at the very start of a pass: the pass just completed was the last row, so the
    // section ends here rather than playing once more with values meant for after it.
    end_of_pass();
    return;
  }
  pass_count_ = player_count_;
}

}  // namespace rankgen
