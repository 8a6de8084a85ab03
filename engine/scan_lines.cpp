// The plain pass over a read buffer's lines, and the trimming that every
// line a language's lexer classifies goes through.
#include "engine/scan_lines.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/byte_search_plain.h"
#include "engine/classify_line.h"

namespace {

// Returns the first byte of [begin, end) that is not white space, or `end`.
// Indentation is skipped 16 bytes at a time where the bytes up to `readable`
// may be read (null: only up to `end`).
const char* SkipLeadingWhiteSpace(const char* begin, const char* end, const char* readable) {
#if defined(__SSE2__)
  if (readable) {
    while (begin != end && readable - begin >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
      const __m128i fromTab = _mm_sub_epi8(v, _mm_set1_epi8(0x09));
      const __m128i white =
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x20)),
                       _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(0x0D - 0x09)), fromTab));
      const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(white)) & 0xFFFF;
      if (other != 0) return std::min(begin + __builtin_ctz(other), end);
      begin = std::min(begin + 16, end);
    }
  }
#else
  (void)readable;
#endif
  while (begin != end && IsWhiteSpaceByte(static_cast<unsigned char>(*begin))) ++begin;
  return begin;
}

}  // namespace

void TrimWhiteSpace(const char*& begin, const char*& end, const char* readable) {
  while (end != begin && IsWhiteSpaceByte(static_cast<unsigned char>(end[-1]))) --end;
  begin = SkipLeadingWhiteSpace(begin, end, readable);
}

const char* ScanLinesPlain(const char* begin, const char* end, int& inBlockComment,
                           CLineStats& stats) {
  return ScanLinesPlainFrom(begin, begin, end, inBlockComment, stats);
}

const char* ScanLinesPlainFrom(const char* begin, const char* from, const char* end,
                               int& inBlockComment, CLineStats& stats) {
  const char* line = begin;
  for (const char* p = from; p != end; ++p) {
    if (*p == '\0' || *p == kEndOfText) break;
    if (*p == '\n') {
      ClassifyUntrimmedLine(line, p, end, inBlockComment, stats);
      line = p + 1;
    }
  }
  return line;
}
