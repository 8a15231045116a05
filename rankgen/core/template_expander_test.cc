#include "rankgen/core/template_expander.h"

#include <gtest/gtest.h>

namespace rankgen {
namespace {
TEST(TemplateExpander, Placeholder) { SUCCEED(); }
}  // namespace
}  // namespace rankgen
