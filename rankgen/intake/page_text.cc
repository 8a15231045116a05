/*
 * Allocates one byte beyond the capacity, so a full text keeps its NUL.
 */
#include "rankgen/intake/page_text.h"

namespace rankgen {

PageText::PageText(int capacity)
    : capacity_(capacity), data_(new char[static_cast<std::size_t>(capacity) + 1]) {
  data_[0] = '\0';
}

}  // namespace rankgen
