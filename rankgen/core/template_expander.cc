#include "rankgen/core/template_expander.h"

#include <algorithm>
#include <string_view>

namespace rankgen {

void TemplateExpander::attach(platform::TextReader* in, platform::AtomicWriter* out) {
  in_ = in;
  out_ = out;
  template_line_ = 1;
  unpaired_marker_line_ = 0;
}

void TemplateExpander::detach() {
  in_ = nullptr;
  out_ = nullptr;
}

void TemplateExpander::push_window(int c) {
  window_[0] = window_[1];
  window_[1] = window_[2];
  window_[2] = window_[3];
  window_[3] = window_[4];
  window_[4] = c;
}

void TemplateExpander::shift_in(int c) {
  push_window(c);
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
  phase_ = Phase::kIdle;
  last_pass_ = false;
}

void TemplateExpander::replay_plain_run() {
  // A character other than "*" and "&" whose predecessor is neither writes only itself and ends
  // no run, and a window ending in such characters is never at a point. The pass's last
  // character is left to step(), which completes the pass.
  if (!bulk_replay_ || phase_ != Phase::kReplaying || boundary_pending_ || window_[4] == '*' ||
      window_[4] == '&') {
    return;
  }
  const char* recording = repeat_buffer_.data();
  const std::size_t from = replay_position_;
  const std::size_t to = plain_until_[from];
  if (to == from) return;
  out_->write(std::string_view(recording + from, to - from));
  for (std::size_t i = to - std::min<std::size_t>(to - from, 5); i < to; ++i) {
    push_window(static_cast<unsigned char>(recording[i]));
  }
  replay_position_ = to;
}

void TemplateExpander::copy_plain_run() {
  // As for a replayed run: after a character other than "*" and "&" such characters write only
  // themselves, and the window takes their last five.
  if (!bulk_replay_ || phase_ == Phase::kReplaying || boundary_pending_ || window_[4] == '*' ||
      window_[4] == '&') {
    return;
  }
  const std::string_view rest = in_->peek();
  const std::size_t n = std::min(rest.find_first_of("*&"), rest.size());
  if (n == 0) return;
  const std::string_view run = rest.substr(0, n);
  if (phase_ != Phase::kPassingOver) out_->write(run);
  if (phase_ != Phase::kIdle) repeat_buffer_.append(run);
  template_line_ += static_cast<int>(std::count(run.begin(), run.end(), '\n'));
  for (std::size_t i = n - std::min<std::size_t>(n, 5); i < n; ++i) {
    push_window(static_cast<unsigned char>(run[i]));
  }
  in_->skip(n);
}

bool TemplateExpander::take_whole_point() {
  // Passing over, points are no stops, so only the step by step rules apply.
  if (!bulk_replay_ || phase_ == Phase::kPassingOver || boundary_pending_ || window_[4] == '*' ||
      window_[4] == '&') {
    return false;
  }
  constexpr std::string_view kPoint = "***";
  if (phase_ == Phase::kReplaying) {
    // The pass's last character is left to step(), which completes the pass.
    if (replay_position_ + kPoint.size() >= repeat_buffer_.size() ||
        repeat_buffer_.compare(replay_position_, kPoint.size(), kPoint) != 0) {
      return false;
    }
    replay_position_ += kPoint.size();
  } else {
    if (in_->peek().substr(0, kPoint.size()) != kPoint) return false;
    if (phase_ == Phase::kRecording) repeat_buffer_.append(kPoint);
    in_->skip(kPoint.size());
  }
  for (char c : kPoint) push_window(c);
  return true;
}

bool TemplateExpander::take_from_template(int* c) {
  *c = in_->get();
  if (*c >= 0) {
    if (*c == '\n') ++template_line_;
    return true;
  }
  shift_in(kBoundary);
  // A template that ends inside a row section has had it written once (or, for an empty list,
  // passed over); the next template starts idle.
  if (phase_ != Phase::kIdle) unpaired_marker_line_ = section_line_;
  end_of_pass();
  return false;
}

bool TemplateExpander::record_from_template(int* c) {
  if (!take_from_template(c)) return false;
  repeat_buffer_.push_back(static_cast<char>(*c));
  return true;
}

bool TemplateExpander::take_from_recording(int* c) {
  *c = static_cast<unsigned char>(repeat_buffer_[replay_position_]);
  if (++replay_position_ == repeat_buffer_.size()) {
    replay_position_ = 0;
    if (last_pass_ || ++passes_ >= player_count_) end_of_pass();
    boundary_pending_ = true;
  }
  return true;
}

void TemplateExpander::on_marker() {
  if (phase_ == Phase::kIdle) {
    repeat_buffer_.clear();
    last_pass_ = false;
    section_line_ = template_line_;
    phase_ = player_count_ == 0 ? Phase::kPassingOver : Phase::kRecording;
    return;
  }
  repeat_buffer_.resize(repeat_buffer_.size() - 3);
  if (player_count_ <= 1 || last_pass_ || repeat_buffer_.empty()) {
    end_of_pass();
  } else {
    phase_ = Phase::kReplaying;
    replay_position_ = 0;
    passes_ = 1;
    index_plain_runs();
  }
}

void TemplateExpander::index_plain_runs() {
  const std::size_t last = repeat_buffer_.size() - 1;
  plain_until_.resize(repeat_buffer_.size());
  std::size_t next = last;
  for (std::size_t i = last + 1; i-- > 0;) {
    if (repeat_buffer_[i] == '*' || repeat_buffer_[i] == '&') next = i;
    plain_until_[i] = next;
  }
}

bool TemplateExpander::step() {
  if (boundary_pending_) {
    // The end of a pass acts like the closing marker: held-back characters are written and the
    // next pass (or the text after the section) starts a fresh run.
    boundary_pending_ = false;
    shift_in(kBoundary);
  }
  const bool from_template = phase_ != Phase::kReplaying;
  int c;
  if (!(this->*kSources[static_cast<int>(phase_)])(&c)) return false;
  shift_in(c);
  if (from_template && window_[2] == '&' && window_[3] == '&' && window_[4] == '&') {
    // The marker is consumed: a fourth "&" starts a new run instead of forming another marker.
    window_[2] = window_[3] = window_[4] = kMarkerDone;
    on_marker();
  }
  return true;
}

bool TemplateExpander::advance_to_point() {
  for (;;) {
    replay_plain_run();
    copy_plain_run();
    if (take_whole_point()) return true;
    if (!step()) return false;
    if (phase_ != Phase::kPassingOver && at_point()) return true;
  }
}

void TemplateExpander::copy_rest() {
  do {
    replay_plain_run();
    copy_plain_run();
  } while (step());
}

void TemplateExpander::end_repetition() {
  if (phase_ == Phase::kIdle) return;
  if (phase_ == Phase::kReplaying && replay_position_ == 0) {
    // Called at the very start of a pass: the pass just completed was the last row, so the
    // section ends here rather than playing once more with values meant for after it.
    end_of_pass();
    return;
  }
  last_pass_ = true;
}

}  // namespace rankgen
