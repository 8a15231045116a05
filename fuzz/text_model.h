// For the fuzz targets: the text of a file as every reader of the system must see it, written
// independently of the platform reader so that the targets can check against it.
#ifndef FUZZ_TEXT_MODEL_H_
#define FUZZ_TEXT_MODEL_H_

#include <string>
#include <string_view>

#include "platform/text_reader.h"

namespace fuzz {

/// `raw` with carriage returns dropped, ended at its first Ctrl-Z byte.
inline std::string as_read(std::string_view raw) {
  std::string text;
  for (char c : raw) {
    if (c == static_cast<char>(platform::kCtrlZ)) break;
    if (c != '\r') text += c;
  }
  return text;
}

}  // namespace fuzz

#endif  // FUZZ_TEXT_MODEL_H_
