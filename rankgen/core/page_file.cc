#include "rankgen/core/page_file.h"

#include "platform/messages.h"

namespace rankgen {

PageFile::PageFile(TemplateExpander& expander, const platform::WorkDir& dir,
                   std::string_view template_name, std::string page_name)
    : expander_(expander),
      dir_(dir),
      template_name_(template_name),
      page_name_(std::move(page_name)) {}

PageFile::~PageFile() {
  if (attached_) expander_.detach();
}

bool PageFile::open(std::string* err) {
  std::string why;
  if (!in_.open(dir_.path(template_name_), &why)) {
    *err = platform::cannot("read", "template " + template_name_, why);
    return false;
  }
  if (!out_.open(dir_.path(page_name_), platform::LineEnd::kPlatform, 0666, &why)) {
    *err = platform::cannot("create", "page " + page_name_, why);
    return false;
  }
  expander_.attach(&in_, &out_);
  attached_ = true;
  return true;
}

platform::AtomicWriter& PageFile::at_point() {
  if (!short_of_points_ && !expander_.advance_to_point()) short_of_points_ = true;
  return out_;
}

bool PageFile::finish(std::string* err) {
  if (!short_of_points_) expander_.copy_rest();
  expander_.detach();
  attached_ = false;
  if (in_.failed()) {
    out_.discard();
    *err = platform::cannot("read", "template " + template_name_, platform::kReadError);
    return false;
  }
  if (short_of_points_) {
    out_.discard();
    *err = "Template " + template_name_ + " has too few substitution points (\"***\") for " +
           page_name_ + "; the page was not written";
    return false;
  }
  std::string why;
  if (!out_.commit(&why)) {
    *err = platform::cannot("write", "page " + page_name_, why);
    return false;
  }
  return true;
}

}  // namespace rankgen
