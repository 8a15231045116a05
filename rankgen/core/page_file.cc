/*
 * Drives the shared expander through one template: open() attaches it, the point methods move it
 * forward, and finish() detaches it and either hands the page to the batch or discards it. Two
 * flags remember how the template ended: `short_of_points_` spoils the page, `template_ended_`
 * does not.
 */
#include "rankgen/core/page_file.h"

#include "platform/messages.h"

namespace rankgen {

PageFile::PageFile(const PageOutput& output, std::string_view template_name, std::string page_name)
    : expander_(output.expander),
      dir_(output.dir),
      pages_(output.pages),
      template_name_(template_name),
      page_name_(std::move(page_name)) {}

PageFile::~PageFile() {
  // The expander outlives this page and still points at `in_` and `out_` if finish() was never
  // reached.
  if (attached_) expander_.detach();
}

bool PageFile::open(std::string* err) {
  std::string why;
  if (!in_.open(dir_.path(template_name_), &why)) {
    *err = platform::cannot("read", "template " + template_name_, why);
    return false;
  }
  if (!pages_.open(out_, dir_.path(page_name_), platform::LineEnd::kPlatform, 0666, &why)) {
    *err = platform::cannot("create", "page " + page_name_, why);
    return false;
  }
  expander_.attach(&in_, &out_);
  attached_ = true;
  return true;
}

platform::AtomicWriter& PageFile::at_point() {
  // Once short, the flag stays set and the expander is not advanced again.
  if (!short_of_points_ && !expander_.advance_to_point()) short_of_points_ = true;
  return out_;
}

platform::AtomicWriter* PageFile::at_optional_point() {
  if (short_of_points_ || template_ended_) return nullptr;
  if (expander_.advance_to_point()) return &out_;
  template_ended_ = true;
  return nullptr;
}

bool PageFile::finish(std::string* err) {
  // After either flag the template has already been copied to its end.
  if (!short_of_points_ && !template_ended_) expander_.copy_rest();
  expander_.detach();
  attached_ = false;
  // Tested before the shortage, because a failed read also ends the template early and would be
  // blamed on missing points.
  if (in_.failed()) {
    out_.discard();
    *err = platform::cannot("read", "template " + template_name_, platform::kReadError);
    return false;
  }
  if (short_of_points_) {
    out_.discard();
    // A row section that never ends is played once, so the points after it are never reached:
    // the marker is the fault to mend, not the points.
    if (int line = expander_.unpaired_marker_line(); line > 0) {
      *err = "Template " + template_name_ + " has an unpaired row marker (\"&&&\") at line " +
             std::to_string(line) + ": its row section never ends; the page " + page_name_ +
             " was not written";
      return false;
    }
    *err = "Template " + template_name_ + " has too few substitution points (\"***\") for " +
           page_name_ + "; the page was not written";
    return false;
  }
  std::string why;
  if (!pages_.add(out_, "page " + page_name_, &why)) {
    *err = platform::cannot("write", "page " + page_name_, why);
    return false;
  }
  return true;
}

}  // namespace rankgen
