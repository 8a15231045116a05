// Any bytes as a template, driven by any sequence of the page operations. Values are never empty
// and never hold "&", and the template's own "&&&" are always markers, so a page must never show
// "&&&"; after copy_rest the expander is idle, ready for the next template. A template without
// any row section is its own text with every run of n asterisks replaced by the n - 2 values
// written there: nothing of it may be lost, doubled or moved.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/text_model.h"
#include "platform/atomic_writer.h"
#include "platform/text_reader.h"
#include "rankgen/core/template_expander.h"

namespace {

std::string read_back(const std::string& path) {
  std::string text;
  platform::TextReader in;
  if (!in.open(path)) std::abort();
  for (std::string_view b; !(b = in.next_block()).empty();) text += b;
  return text;
}

// The page a template without "&&&" must give when `values` are written at its points in order.
std::string expected_page(const std::string& tmpl, const std::vector<std::string>& values) {
  std::string page;
  std::size_t next = 0;
  for (std::size_t i = 0; i < tmpl.size();) {
    std::size_t j = i;
    while (j < tmpl.size() && tmpl[j] == '*') ++j;
    if (j - i >= 3) {
      for (std::size_t k = 0; k < j - i - 2; ++k)
        page += next < values.size() ? values[next++] : "";
      i = j;
    } else if (j > i) {
      page.append(j - i, '*');
      i = j;
    } else {
      page += tmpl[i++];
    }
  }
  return page;
}

[[noreturn]] void fail(const char* what, const std::string& page) {
  std::fprintf(stderr, "%s\npage: [", what);
  std::fwrite(page.data(), 1, page.size(), stderr);
  std::fputs("]\n", stderr);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    static std::string name = "/tmp/fuzz_template_expander_" + std::to_string(::getpid());
    std::atexit([] { ::unlink(name.c_str()); });
    return name;
  }();
  FuzzedDataProvider fdp(data, size);
  int players = fdp.ConsumeIntegralInRange(0, 7);
  std::string ops = fdp.ConsumeRandomLengthString(64);
  std::string tmpl = fdp.ConsumeRemainingBytesAsString();

  rankgen::TemplateExpander ex(players);
  // The same template twice: the window carries over, and the second page must come out the same.
  std::string first;
  const std::string text = fuzz::as_read(tmpl);
  const bool has_section = text.find("&&&") != std::string::npos;
  for (int round = 0; round < 2; ++round) {
    platform::TextReader in;
    in.open_memory(tmpl);
    platform::AtomicWriter out;
    if (!out.open(path)) std::abort();
    ex.attach(&in, &out);
    std::vector<std::string> values;
    for (char op : ops) {
      if (op % 3 == 0) {
        ex.end_repetition();
      } else if (ex.advance_to_point()) {
        values.push_back(op % 3 == 1 ? "V" : "**");
        out.write(values.back());
      }
    }
    // Every point gets a value: a point left empty would let two runs of "&" meet on the page.
    while (ex.advance_to_point()) {
      values.push_back("V");
      out.write("V");
    }
    ex.copy_rest();
    ex.detach();
    if (!ex.idle()) fail("expander not idle after copy_rest", "");
    if (!out.commit()) fail("cannot write the page", "");
    std::string page = read_back(path);
    if (page.find("&&&") != std::string::npos) fail("a marker reached the page", page);
    if (!has_section && page != expected_page(text, values)) {
      fail("the template's text did not reach the page as it stands", page);
    }
    if (round == 0) {
      first = page;
    } else if (page != first) {
      fail("the same template gave another page", page + "]\nfirst: [" + first);
    }
  }
  return 0;
}
