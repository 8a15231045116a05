// Byte searches for the hot loops of text reading and page scanning, in two ways that give the
// same answers: with SSE2 compares of 16 bytes at a time (every x86-64 processor has SSE2), and a
// portable way on memchr and plain loops for other processors. The default is the best way the
// build target has; tests and fuzzing run both and compare them. The way is passed by the caller,
// not kept anywhere, so each search costs one predictable branch to pick it.
#ifndef PLATFORM_BYTE_SEARCH_H_
#define PLATFORM_BYTE_SEARCH_H_

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define PLATFORM_HAVE_SSE2 1
#else
#define PLATFORM_HAVE_SSE2 0
#endif

namespace platform {

enum class ByteSearch { kPortable, kVector };

/// The way of searching this build uses unless told otherwise.
inline constexpr ByteSearch kDefaultByteSearch =
    PLATFORM_HAVE_SSE2 ? ByteSearch::kVector : ByteSearch::kPortable;

namespace byte_search_detail {

#if PLATFORM_HAVE_SSE2
inline unsigned mask_of(__m128i eq) { return static_cast<unsigned>(_mm_movemask_epi8(eq)); }
inline __m128i load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
#endif

}  // namespace byte_search_detail

/// The first `c` in data[0, n), or null.
inline const char* find_byte(const char* data, std::size_t n, char c, ByteSearch how) {
#if PLATFORM_HAVE_SSE2
  if (how == ByteSearch::kVector) {
    using namespace byte_search_detail;
    const __m128i want = _mm_set1_epi8(c);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      unsigned m = mask_of(_mm_cmpeq_epi8(load(data + i), want));
      if (m != 0) return data + i + __builtin_ctz(m);
    }
    for (; i < n; ++i) {
      if (data[i] == c) return data + i;
    }
    return nullptr;
  }
#endif
  (void)how;
  return static_cast<const char*>(std::memchr(data, c, n));
}

/// The first "<" in data[0, n) whose next byte, within data[0, n), is `letter` in either case,
/// or null. REQUIRES: `letter` is a lower-case letter a to z.
inline const char* find_tag_start(const char* data, std::size_t n, char letter, ByteSearch how) {
  std::size_t i = 0;
#if PLATFORM_HAVE_SSE2
  if (how == ByteSearch::kVector) {
    using namespace byte_search_detail;
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i want = _mm_set1_epi8(letter);
    // Position i + 15 pairs with i + 16, so a step needs 17 bytes.
    for (; i + 17 <= n; i += 16) {
      __m128i here = _mm_cmpeq_epi8(load(data + i), lt);
      __m128i next = _mm_cmpeq_epi8(_mm_or_si128(load(data + i + 1), fold), want);
      unsigned m = mask_of(_mm_and_si128(here, next));
      if (m != 0) return data + i + __builtin_ctz(m);
    }
  }
#endif
  (void)how;
  while (i + 1 < n) {
    const char* lt = static_cast<const char*>(std::memchr(data + i, '<', n - 1 - i));
    if (lt == nullptr) return nullptr;
    if ((lt[1] | 0x20) == letter) return lt;
    i = static_cast<std::size_t>(lt - data) + 1;
  }
  return nullptr;
}

/// The first byte of data[0, n) that is `a` or `b`, or null.
inline const char* find_either(const char* data, std::size_t n, char a, char b, ByteSearch how) {
  std::size_t i = 0;
#if PLATFORM_HAVE_SSE2
  if (how == ByteSearch::kVector) {
    using namespace byte_search_detail;
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    for (; i + 16 <= n; i += 16) {
      __m128i v = load(data + i);
      unsigned m = mask_of(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
      if (m != 0) return data + i + __builtin_ctz(m);
    }
  }
#endif
  (void)how;
  for (; i < n; ++i) {
    if (data[i] == a || data[i] == b) return data + i;
  }
  return nullptr;
}

}  // namespace platform

#endif  // PLATFORM_BYTE_SEARCH_H_
