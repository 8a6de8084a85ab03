// The classifier and the reader's byte search where the build has no SIMD
// library (the 32-bit Windows program): byte by byte.
#include <cstddef>
#include <cstring>

#include "engine/byte_search.h"
#include "engine/byte_search_plain.h"
#include "engine/classify_line.h"

namespace quorrel_classify {
namespace plain {

// The unnamed first parameter is the `base` a vector search needs to look back; going byte by byte
// never reads before `p`. It stays so that the calls in classify_line-inl.h, which pass it, fit
// both builds.
inline const unsigned char* FindEitherByte(const unsigned char*, const unsigned char* p,
                                           const unsigned char* end, unsigned char a,
                                           unsigned char b) {
  return FindEitherBytePlain(p, end, a, b);
}

inline const char* SkipWhiteSpace(const char* begin, const char* end, const char*) {
  return SkipWhiteSpacePlain(begin, end);
}

#include "engine/classify_line-inl.h"

}  // namespace plain
}  // namespace quorrel_classify

void ClassifyLine(const char* line, std::size_t length, int& inBlockComment, CLineStats& stats) {
  quorrel_classify::plain::ClassifyLineOn(line, length, inBlockComment, stats);
}

void ClassifyUntrimmedLine(const char* begin, const char* end, const char* readable,
                           int& inBlockComment, CLineStats& stats) {
  quorrel_classify::plain::ClassifyUntrimmedLineOn(begin, end, readable, inBlockComment, stats);
}

// The call is qualified because the bare name would mean this very function here, which would then
// call itself without end.
const unsigned char* FindEitherByte(const unsigned char* base, const unsigned char* p,
                                    const unsigned char* end, unsigned char a, unsigned char b) {
  return quorrel_classify::plain::FindEitherByte(base, p, end, a, b);
}

// With a single byte-wise form there is nothing to choose; the empty body lets callers stay the
// same in either build.
void ChooseClassifierTarget() {}
