// The one text buffer of the intake. The page scanner fills it with the table text of one page,
// the times parser reads it, and the moderator mark reader uses it as scratch space for one tag at
// a time. The run creates one PageText before the first player and hands it to every step, so the
// buffer is allocated once and a page never costs an allocation.
//
// It holds at most capacity() characters followed by a NUL. A PageText is not copyable.
#ifndef RANKGEN_INTAKE_PAGE_TEXT_H_
#define RANKGEN_INTAKE_PAGE_TEXT_H_

#include <memory>
#include <string_view>

#include "roster/capacities.h"

namespace rankgen {

class PageText {
 public:
  /// Allocates room for `capacity` characters and the NUL after them; the text is empty. The run
  /// uses the default; tests pass a small capacity to reach the limits with short inputs.
  /// REQUIRES: capacity >= 0.
  explicit PageText(int capacity = roster::kPageTextCapacity);
  PageText(const PageText&) = delete;
  PageText& operator=(const PageText&) = delete;

  int capacity() const { return capacity_; }
  int length() const { return length_; }
  std::string_view view() const { return {data_.get(), static_cast<std::size_t>(length_)}; }
  const char* c_str() const { return data_.get(); }

  /// The whole buffer, capacity() + 1 bytes, for the units that fill it.
  char* buffer() { return data_.get(); }
  /// Makes the first `length` bytes of buffer() the text and writes the NUL after them.
  /// REQUIRES: 0 <= length <= capacity().
  void set_length(int length) {
    length_ = length;
    data_[static_cast<std::size_t>(length)] = '\0';
  }
  void clear() { set_length(0); }

 private:
  int capacity_;
  int length_ = 0;
  std::unique_ptr<char[]> data_;
};

}  // namespace rankgen

#endif  // RANKGEN_INTAKE_PAGE_TEXT_H_
