// One page being written from its template. Opens the template and a new version of the page,
// attaches both to the run's expander, and on finish() copies the rest of the template and adds
// the complete page to the run's batch of pages, which the run puts in place together once every
// page of the site is complete. A page whose template is missing, cannot be created, or whose
// template has fewer substitution points than the page writes never joins the batch; the run then
// stops, and every page of the site keeps its previous version.
#ifndef RANKGEN_CORE_PAGE_FILE_H_
#define RANKGEN_CORE_PAGE_FILE_H_

#include <string>
#include <string_view>

#include "platform/atomic_writer.h"
#include "platform/file_names.h"
#include "platform/text_reader.h"
#include "rankgen/core/template_expander.h"

namespace rankgen {

/// Where the pages of one run go: the run's expander, the working directory whose templates are
/// read and whose html/ is written, and the batch that holds every complete page until the whole
/// site is. Every page of a run, whatever writes it, goes through one PageOutput.
struct PageOutput {
  TemplateExpander& expander;
  const platform::WorkDir& dir;
  platform::AtomicBatch& pages;
};

class PageFile {
 public:
  /// `template_name` and `page_name` are relative to the working directory of `output`.
  PageFile(const PageOutput& output, std::string_view template_name, std::string page_name);
  ~PageFile();
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  /// Opens the template and the page. False, with the one-line message in *err, when either
  /// cannot be opened.
  bool open(std::string* err);

  /// Copies the template up to its next substitution point and gives the page, where the caller
  /// writes the value. Past the end of the template the page is still given (what is written
  /// then is dropped with the page); finish() reports the shortage.
  platform::AtomicWriter& at_point();
  /// For a value that a template may leave out, after every value it must have: copies the
  /// template up to its next substitution point and gives the page, or null when the template
  /// has ended (the rest of it then written), which is no shortage. Null also after a shortage.
  platform::AtomicWriter* at_optional_point();
  /// The page at its current position, for values written in several pieces.
  platform::AtomicWriter& out() { return out_; }
  TemplateExpander& expander() { return expander_; }

  /// Copies the rest of the template and adds the complete page to the batch. False, with the
  /// message in *err, when the template ran out of substitution points (naming the row marker it
  /// never closed, when that is why) or the page could not be written.
  bool finish(std::string* err);

 private:
  TemplateExpander& expander_;
  const platform::WorkDir& dir_;
  platform::AtomicBatch& pages_;
  std::string template_name_;
  std::string page_name_;
  platform::TextReader in_;
  platform::AtomicWriter out_;
  bool attached_ = false;
  bool short_of_points_ = false;
  bool template_ended_ = false;  // at an optional point: the rest is written
};

}  // namespace rankgen

#endif  // RANKGEN_CORE_PAGE_FILE_H_
