// A fast search for the first of two byte values, for the classifier, which
// spends most of its time skipping bytes that cannot matter to it.
#pragma once

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Returns the first byte of [p, end) that equals `a` or `b`, or `end` when
// there is none. Every byte of [base, end) must be readable (base <= p): the
// search may look at bytes before `p` again to avoid a slow byte-wise tail.
inline const unsigned char* FindEitherByte(const unsigned char* base, const unsigned char* p,
                                           const unsigned char* end, unsigned char a,
                                           unsigned char b) {
#if defined(__SSE2__)
  if (end - base >= 16) {
    const __m128i wantA = _mm_set1_epi8(static_cast<char>(a));
    const __m128i wantB = _mm_set1_epi8(static_cast<char>(b));
    auto matches = [&](const unsigned char* at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, wantA), _mm_cmpeq_epi8(v, wantB))));
    };
    for (; end - p > 16; p += 16) {
      if (const unsigned m = matches(p)) return p + __builtin_ctz(m);
    }
    // The last 16 bytes of the range, of which the first ones may have been
    // searched already.
    const unsigned char* last = end - 16;
    const unsigned m = matches(last) >> (p - last);
    return m ? p + __builtin_ctz(m) : end;
  }
#else
  (void)base;
#endif
  while (p != end && *p != a && *p != b) ++p;
  return p;
}
