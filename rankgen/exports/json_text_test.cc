#include "rankgen/exports/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"

namespace rankgen {
namespace {

struct Utf8Case {
  std::string bytes;
  bool valid;
};

// The boundaries of each sequence length, and each way a sequence can be malformed.
TEST(JsonText, RecognisesWellFormedUtf8) {
  const Utf8Case cases[] = {
      {"", true},
      {std::string("a\0b", 3), true},
      {"\x7F", true},
      {"\xC2\x80", true},           // U+0080, the first two-byte form
      {"\xDF\xBF", true},           // U+07FF
      {"\xE0\xA0\x80", true},       // U+0800
      {"\xED\x9F\xBF", true},       // U+D7FF, just below the surrogates
      {"\xEE\x80\x80", true},       // U+E000, just above them
      {"\xEF\xBF\xBF", true},       // U+FFFF
      {"\xF0\x90\x80\x80", true},   // U+10000
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF, the last code point
      {"Bj\xC3\xB6rk", true},       // "Björk"
      {"\x80", false},              // stray continuation byte
      {"\xC0\x80", false},          // overlong NUL
      {"\xC1\xBF", false},          // overlong U+007F
      {"\xE0\x9F\xBF", false},      // overlong U+07FF
      {"\xED\xA0\x80", false},      // surrogate U+D800
      {"\xF0\x8F\xBF\xBF", false},  // overlong U+FFFF
      {"\xF4\x90\x80\x80", false},  // U+110000
      {"\xF5\x80\x80\x80", false},  // no such lead byte
      {"\xC3", false},              // sequence cut at the end
      {"\xE2\x82", false},          // sequence cut at the end
      {"\xC3(", false},             // continuation missing
      {"Bj\xF6rk", false},          // "Björk" in Latin-1
  };
  for (const Utf8Case& c : cases) {
    std::string shown;
    for (unsigned char u : c.bytes) shown += std::to_string(u) + " ";
    EXPECT_EQ(platform::is_valid_utf8(c.bytes), c.valid) << "bytes: " << shown;
  }
}

// The JSON string of `bytes`, written into room of exactly the size put_json_string asks for.
std::string json_string(std::string_view bytes, JsonTextForm* form) {
  std::vector<char> room(json_string_room(bytes.size()));
  char* end = put_json_string(room.data(), bytes, form);
  EXPECT_LE(end, room.data() + room.size());
  return std::string(room.data(), end);
}

struct StringCase {
  std::string bytes;
  std::string json;
  JsonTextForm form;
};

TEST(JsonText, EscapesOnlyWhatJsonRequires) {
  const StringCase cases[] = {
      {"", "\"\"", JsonTextForm::kUtf8},
      {"Edda <b>King</b>", "\"Edda <b>King</b>\"", JsonTextForm::kUtf8},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\"", JsonTextForm::kUtf8},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\"", JsonTextForm::kUtf8},
      {std::string("\0\x01\x1F\x7F/", 5), "\"\\u0000\\u0001\\u001f\x7F/\"", JsonTextForm::kUtf8},
      {"Bj\xC3\xB6rk \xE2\x82\xAC", "\"Bj\xC3\xB6rk \xE2\x82\xAC\"", JsonTextForm::kUtf8},
      // Latin-1: every byte from 128 on becomes the two-byte form of its code point, and the
      // escapes still apply to the bytes below 128.
      {"Bj\xF6rk \"\xFF\x80\"", "\"Bj\xC3\xB6rk \\\"\xC3\xBF\xC2\x80\\\"\"", JsonTextForm::kLatin1},
      // One bad byte makes the whole text Latin-1, also its valid UTF-8 sequences.
      {"\xC3\xB6\xF6", "\"\xC3\x83\xC2\xB6\xC3\xB6\"", JsonTextForm::kLatin1},
      // The most a text can take: every byte escaped in full.
      {std::string(3, '\x01'), "\"\\u0001\\u0001\\u0001\"", JsonTextForm::kUtf8},
  };
  for (const StringCase& c : cases) {
    JsonTextForm form;
    const std::string out = json_string(c.bytes, &form);
    EXPECT_EQ(form, c.form) << "text: " << c.bytes;
    EXPECT_EQ(out, c.json) << "text: " << c.bytes;
    EXPECT_TRUE(platform::is_valid_utf8(out)) << "text: " << c.bytes;
  }
}

TEST(JsonText, WritesIntegersInFull) {
  const std::pair<std::int32_t, std::string_view> cases[] = {
      {0, "0"},
      {9, "9"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {999, "999"},
      {1000, "1000"},
      {9999, "9999"},
      {10000, "10000"},
      {-24000, "-24000"},
      {-7, "-7"},
      {2147483647, "2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  for (const auto& [value, digits] : cases) {
    char out[kJsonIntRoom];
    EXPECT_EQ(std::string_view(out, static_cast<std::size_t>(put_json_int(out, value) - out)),
              digits);
  }
}

}  // namespace
}  // namespace rankgen
