// The classifier and the reader's byte search with SIMD, compiled for every
// instruction set Highway knows and chosen when the program starts, as the
// line pass is.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/byte_search.h"
#include "engine/byte_search_plain.h"
#include "engine/classify_line.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this file again under this name, once for each further target, so it
// must stay the file's own path. Everything outside the HWY_ONCE block is compiled on each of
// those passes.
#define HWY_TARGET_INCLUDE "engine/classify_line_simd.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

// From here to HWY_AFTER_NAMESPACE the compiler may use the current target's instructions, so
// ordinary headers are included before it.
HWY_BEFORE_NAMESPACE();
namespace quorrel_classify {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/byte_search-inl.h"
#include "engine/classify_line-inl.h"

void ClassifyLineTarget(const char* line, std::size_t length, int& inBlockComment,
                        CLineStats& stats) {
  ClassifyLineOn(line, length, inBlockComment, stats);
}

void ClassifyUntrimmedLineTarget(const char* begin, const char* end, const char* readable,
                                 int& inBlockComment, CLineStats& stats) {
  ClassifyUntrimmedLineOn(begin, end, readable, inBlockComment, stats);
}

// The bare name finds the inlined search of this target's namespace first, which hides the global
// function declared in engine/byte_search.h.
const unsigned char* FindEitherByteTarget(const unsigned char* base, const unsigned char* p,
                                          const unsigned char* end, unsigned char a,
                                          unsigned char b) {
  return FindEitherByte(base, p, end, a, b);
}

}  // namespace HWY_NAMESPACE
}  // namespace quorrel_classify
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "engine/simd_targets.h"

namespace quorrel_classify {
// The pointer type is taken from one target's function and fits them all, as their signatures are
// the same. The tables stand before `g_chosen`, whose constructor reads them.
const CSimdTable<decltype(&HWY_STATIC_DISPATCH(ClassifyLineTarget))> kClassifyLine =
    QUORREL_SIMD_TABLE(ClassifyLineTarget);
const CSimdTable<decltype(&HWY_STATIC_DISPATCH(ClassifyUntrimmedLineTarget))>
    kClassifyUntrimmedLine = QUORREL_SIMD_TABLE(ClassifyUntrimmedLineTarget);
const CSimdTable<decltype(&HWY_STATIC_DISPATCH(FindEitherByteTarget))> kFindEitherByte =
    QUORREL_SIMD_TABLE(FindEitherByteTarget);

// The functions of the chosen instruction set, looked up once rather than
// for each line, which a short line would feel.
struct CChosenFunctions {
  // Atomic, so that a new choice can be stored while other threads classify lines. The three are
  // stored one by one, so a reader may briefly see a mix of targets; that does no harm, as each
  // search must agree with the plain form.
  std::atomic<decltype(&HWY_STATIC_DISPATCH(ClassifyLineTarget))> classifyLine;
  std::atomic<decltype(&HWY_STATIC_DISPATCH(ClassifyUntrimmedLineTarget))> classifyUntrimmedLine;
  std::atomic<decltype(&HWY_STATIC_DISPATCH(FindEitherByteTarget))> findEitherByte;

  CChosenFunctions() { Choose(); }
  void Choose() {
    classifyLine = ChosenCopy(kClassifyLine);
    classifyUntrimmedLine = ChosenCopy(kClassifyUntrimmedLine);
    findEitherByte = ChosenCopy(kFindEitherByte);
  }
};

// Its constructor makes the first choice during static initialization, so code that runs before
// that in another file must not call the functions below.
CChosenFunctions g_chosen;

}  // namespace quorrel_classify

// Relaxed order is enough: the pointer leads to code, and no other data has to become visible
// along with it.
void ClassifyLine(const char* line, std::size_t length, int& inBlockComment, CLineStats& stats) {
  quorrel_classify::g_chosen.classifyLine.load(std::memory_order_relaxed)(line, length,
                                                                          inBlockComment, stats);
}

void ClassifyUntrimmedLine(const char* begin, const char* end, const char* readable,
                           int& inBlockComment, CLineStats& stats) {
  quorrel_classify::g_chosen.classifyUntrimmedLine.load(std::memory_order_relaxed)(
      begin, end, readable, inBlockComment, stats);
}

const unsigned char* FindEitherByte(const unsigned char* base, const unsigned char* p,
                                    const unsigned char* end, unsigned char a, unsigned char b) {
  return quorrel_classify::g_chosen.findEitherByte.load(std::memory_order_relaxed)(base, p, end, a,
                                                                                   b);
}

// Looks all three functions up again; without this call a later change of target would leave the
// classifier on the one chosen at start.
void ChooseClassifierTarget() { quorrel_classify::g_chosen.Choose(); }
#endif  // HWY_ONCE
