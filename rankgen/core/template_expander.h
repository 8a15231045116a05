// The template expander: every page is a copy of a template into which the page puts its values.
// In a template "***" is a substitution point, where the page writes one value (a run of n
// asterisks makes n - 2 points), and a pair of "&&&" markers encloses a row section, written once
// per entry of a list (by default once per player). Everything else is copied. One or two "*" or
// "&" in a row are copied when their run ends; markers are never copied.
//
// The expander copies the template into the page through a window of the last characters of its
// stream (see window_), holding marker characters back, stops at each substitution point, and
// replays the recorded row section pass after pass. It is always in one of four states (Phase):
// idle, recording a row section from the template, passing over one (empty list), or replaying
// it. Invariants:
//   1. After advance_to_point() returns true, all template text before the point is written.
//   2. Every pass of a row section holds exactly the section's own substitution points: runs of
//      "*" and "&" never join across the end of a pass or the end of the section.
//   3. In a run of "&" from the template the first three form a marker and what follows is taken
//      anew; replayed characters never form a marker.
//   4. With no players a row section is passed over unwritten, and its points are not stops.
//   5. A template that ends (also inside a row section) leaves the expander idle for the next.
//
// One expander serves a whole run; its window carries from one template to the next. It neither
// owns the template nor the page: a page attaches both, drives the expander, writes its values
// straight into the page and detaches.
#ifndef RANKGEN_CORE_TEMPLATE_EXPANDER_H_
#define RANKGEN_CORE_TEMPLATE_EXPANDER_H_

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/atomic_writer.h"
#include "platform/text_reader.h"

namespace rankgen {

class TemplateExpander {
 public:
  /// `player_count` is the default number of passes of every row section. With `bulk_replay`
  /// false every character, replayed or read from the template, takes its own step, as the rules
  /// are written; the output is the same, and tests compare the two.
  explicit TemplateExpander(int player_count, bool bulk_replay = true)
      : player_count_(player_count), bulk_replay_(bulk_replay) {}
  TemplateExpander(const TemplateExpander&) = delete;
  TemplateExpander& operator=(const TemplateExpander&) = delete;

  /// Makes `in` the template and `out` the page. REQUIRES: both outlive the use, and the expander
  /// is idle (every earlier template was read to its end).
  void attach(platform::TextReader* in, platform::AtomicWriter* out);
  void detach();

  /// Copies the template up to and including the next substitution point. True when one was
  /// found; false when the template ended first (the rest has then been written, as by copy_rest).
  bool advance_to_point();
  /// Copies the rest of the template; substitution points write nothing; a row section in it is
  /// played all its passes.
  void copy_rest();
  /// Ends the row section in progress after the pass under way, so a list of k rows gets exactly
  /// k passes. Does nothing when no row section is in progress.
  void end_repetition();

  /// True when no row section is being recorded, passed over or replayed.
  bool idle() const { return phase_ == Phase::kIdle; }
  /// Once the attached template has ended inside a row section that it never closed: the line
  /// (from 1) of the "&&&" that opened it. 0 otherwise.
  int unpaired_marker_line() const { return unpaired_marker_line_; }

 private:
  enum class Phase {
    kIdle,         // copying template text outside any row section
    kRecording,    // copying the first pass of a row section from the template into the buffer
    kPassingOver,  // as recording, but nothing is written: the list is empty
    kReplaying,    // writing the later passes from the buffer; the template waits
  };
  // Takes the next character of the stream into *c. False when the template has ended.
  using Source = bool (TemplateExpander::*)(int* c);
  bool take_from_template(int* c);
  bool record_from_template(int* c);
  bool take_from_recording(int* c);
  // Indexed by Phase; the order must follow the enum.
  static constexpr Source kSources[] = {
      &TemplateExpander::take_from_template,
      &TemplateExpander::record_from_template,
      &TemplateExpander::record_from_template,
      &TemplateExpander::take_from_recording,
  };
  static_assert(std::size(kSources) == static_cast<std::size_t>(Phase::kReplaying) + 1,
                "one source per phase");

  // Sentinels in the window: the end of a template or of a pass (which flushes held-back marker
  // characters), and a consumed "&&&" marker.
  static constexpr int kBoundary = -2;
  static constexpr int kMarkerDone = -3;

  // One step of the stream: takes a character, writes what the rules say, handles markers.
  // False when the template has ended (that step writes only what was held back).
  bool step();
  // Takes the newest character into the window and writes what its arrival releases.
  void shift_in(int c);
  void push_window(int c);
  // A "&&&" from the template: opens a row section when idle, closes it otherwise.
  void on_marker();
  void end_of_pass();
  // Writes, in one piece, the replayed characters from the current position up to the next "*"
  // or "&" that the rules would copy one step at a time anyway.
  void replay_plain_run();
  // Fills plain_until_ for the recorded row section, which every later pass replays.
  void index_plain_runs();
  // The same for the template: copies, in one piece, its text from the reader's current stretch
  // up to the next "*" or "&" (recording it too inside a row section).
  void copy_plain_run();
  // A "***" after a character other than "*" and "&" writes nothing and ends at a point: takes
  // it in one piece when it is all in view (recorded, or in the reader's current stretch) and
  // does not end the pass. True when it did; the expander is then at the point.
  bool take_whole_point();
  bool at_point() const { return window_[4] == '*' && window_[3] == '*' && window_[2] == '*'; }
  void emit(char c) {
    if (phase_ != Phase::kPassingOver) out_->put(c);
  }

  int player_count_;
  bool bulk_replay_;
  Phase phase_ = Phase::kIdle;
  // The last five characters of the stream, newest in window_[4]. A run of "*" or "&" is judged
  // when the character after it arrives: a run of one or two is then written, and three in a row
  // make a point or a marker. So the rules read the newest character, the run of up to two before
  // it and the character before that run: window_[1] to window_[4]. window_[0] is read by no rule;
  // it is the oldest character, kept so that positions match the rules as they are stated. Besides
  // characters the window holds kBoundary and kMarkerDone. It carries over from one template and
  // one pass to the next; the kBoundary shifted in at each end keeps runs from joining across.
  int window_[5] = {'-', '-', '-', '-', '-'};
  // The row section's text; while recording, what the template gave of it so far.
  std::string repeat_buffer_;
  // While replaying: the next character of the buffer to take, and the passes begun, counting
  // the recorded one.
  std::size_t replay_position_ = 0;
  // While replaying: for each position of the buffer, the first "*" or "&" from there on, or the
  // buffer's last character when none comes before it; so a pass finds its plain runs unscanned.
  std::vector<std::size_t> plain_until_;
  int passes_ = 0;
  // end_repetition was called: the pass under way (or being recorded) is the last.
  bool last_pass_ = false;
  bool boundary_pending_ = false;  // a pass ended; the next step flushes first
  // Lines of the attached template: the one being read, the one of the marker that opened the
  // row section being recorded, and that of one the template never closed.
  int template_line_ = 1;
  int section_line_ = 0;
  int unpaired_marker_line_ = 0;
  platform::TextReader* in_ = nullptr;
  platform::AtomicWriter* out_ = nullptr;
};

}  // namespace rankgen

#endif  // RANKGEN_CORE_TEMPLATE_EXPANDER_H_
