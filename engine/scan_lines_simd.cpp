// The pass over a read buffer's lines with SIMD, compiled for every
// instruction set Highway knows and chosen when the program starts.
//
// Line ends, white space, slashes and stars are found 64 bytes at a time as
// bit masks, over windows that follow each other. A line takes its trimmed
// bounds from the masks, and one without a comment marker (a slash outside a
// block comment, star-slash inside one) is settled with no rule at all: it
// is a code or comment line when it holds a counted byte. A line with
// markers goes from marker to marker, and one that mixes strings and
// comments, the rare case, goes to the plain classifier.
#include "engine/scan_lines.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/scan_lines_simd.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "engine/classify_line.h"

#ifndef QUORREL_SCAN_LINES_TABLES
#define QUORREL_SCAN_LINES_TABLES
namespace quorrel_scan {

// Where each kind of byte stands among 64 bytes, one bit per byte.
struct CWindow {
  std::uint64_t lineEnds;  // line feeds and NULs, which end a line's text
  std::uint64_t white;     // white space but the line feed
  std::uint64_t slashes;
  std::uint64_t stars;
  std::uint64_t opens;   // slash-star, at the slash
  std::uint64_t closes;  // star-slash, at the star
};

// Bits [from, to) set, for 0 <= from <= to <= 63.
inline std::uint64_t Range(unsigned from, unsigned to) {
  return ((std::uint64_t{1} << to) - 1) & (~std::uint64_t{0} << from);
}

// Bits from `from` (at most 63) up.
inline std::uint64_t From(unsigned from) { return ~std::uint64_t{0} << from; }

inline unsigned LowestBit(std::uint64_t bits) {
  return static_cast<unsigned>(__builtin_ctzll(bits));
}

constexpr std::array<bool, 256> kIsDecoration = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : kDecorationChars) table[c] = true;
  return table;
}();

// Whether [from, to) of the trimmed line at `base` holds a counted byte. The
// first byte decides on most lines.
inline bool AnyCounted(const unsigned char* base, unsigned from, unsigned to) {
  for (unsigned i = from; i < to; ++i)
    if (!kIsDecoration[base[i]]) return true;
  return false;
}

// What a line holds, as far as its class goes.
struct CLineScan {
  bool code = false;
  bool comment = false;
  bool lineComment = false;
  bool block;
};

// Runs the rules over the trimmed line [first, last] of a line without
// double quotes, where only the comment markers matter: it goes from marker
// to marker. `slashes` and `stars` are the line's.
inline void RunMarkers(const unsigned char* base, unsigned first, unsigned last,
                       std::uint64_t slashes, std::uint64_t stars, CLineScan& scan) {
  // Pairs on the line, by the bit of their first byte.
  const std::uint64_t opens = slashes & (stars >> 1);
  const std::uint64_t closes = stars & (slashes >> 1);
  const std::uint64_t lineComments = slashes & (slashes >> 1);
  const unsigned end = last + 1;
  unsigned at = first;
  while (at < end) {
    if (!scan.block) {
      const std::uint64_t next = (opens | lineComments) & From(at);
      const unsigned i = next == 0 ? end : LowestBit(next);
      scan.code = scan.code || AnyCounted(base, at, i);
      if (next == 0) return;
      if ((lineComments >> i) & 1) {
        scan.lineComment = true;
        scan.comment = scan.comment || AnyCounted(base, i + 2, end);
        return;
      }
      scan.block = true;
      at = i + 2;
    } else {
      const std::uint64_t next = closes & From(at);
      const unsigned i = next == 0 ? end : LowestBit(next);
      scan.comment = scan.comment || AnyCounted(base, at, i);
      if (next == 0) return;
      scan.block = false;
      at = i + 2;
    }
  }
}

// Classifies the trimmed line [first, last] of the window `w` at `base` that
// holds a comment marker, the rare case.
HWY_NOINLINE void ClassifyMarkedLine(const CWindow& w, const unsigned char* base, unsigned first,
                                     unsigned last, int& inBlockComment, CLineStats& stats) {
  const std::uint64_t trimmed = Range(first, last + 1);
  const std::uint64_t slashes = w.slashes & trimmed;
  if (!inBlockComment && (w.opens & trimmed) == 0 &&
      AnyCounted(base, first, LowestBit(slashes))) {
    // A counted byte before the first slash makes a code line, and with no
    // slash-star the line leaves no comment open.
    stats.lines += 1;
    stats.characters += last - first + 1;
    stats.codeLines += 1;
    stats.directiveLines += base[first] == '#';
    return;
  }
  if (std::memchr(base + first, '"', last - first + 1) != nullptr) {
    // Strings and comments together: the plain classifier takes the line.
    ClassifyLine(reinterpret_cast<const char*>(base + first), last - first + 1, inBlockComment,
                 stats);
    return;
  }
  const bool startedInBlock = inBlockComment != 0;
  CLineScan scan;
  scan.block = startedInBlock;
  RunMarkers(base, first, last, slashes, w.stars & trimmed, scan);
  stats.lines += 1;
  stats.characters += last - first + 1;
  if (scan.code) {
    stats.codeLines += 1;
    if (!startedInBlock && base[first] == '#') stats.directiveLines += 1;
  } else if (scan.comment) {
    stats.commentLines += 1;
  } else if (scan.lineComment || scan.block || startedInBlock) {
    stats.emptyCommentLines += 1;
  } else {
    stats.emptyLines += 1;
  }
  inBlockComment = scan.block ? 1 : 0;
}

// The counts of the lines that hold no comment marker, kept apart by
// whether they stand in a block comment: their fields live in registers.
struct CPlainLines {
  std::int64_t outside = 0;
  std::int64_t inside = 0;
  std::int64_t countedOutside = 0;  // code lines
  std::int64_t countedInside = 0;   // comment lines
  std::int64_t directives = 0;
  std::int64_t characters = 0;

  // Adds them to `stats` as their classes.
  void AddTo(CLineStats& stats) const {
    stats.lines += outside + inside;
    stats.codeLines += countedOutside;
    stats.emptyLines += outside - countedOutside;
    stats.commentLines += countedInside;
    stats.emptyCommentLines += inside - countedInside;
    stats.directiveLines += directives;
    stats.characters += characters;
  }
};

// Trims and classifies the line that starts at bit `start` of the window `w`
// at `base` and ends with the line feed at bit `end`. A line with a comment
// marker goes to `marked`.
HWY_INLINE void ClassifyWindowLine(const CWindow& w, const unsigned char* base, unsigned start,
                                   unsigned end, int& inBlockComment, CPlainLines& plain,
                                   CLineStats& marked) {
  const std::uint64_t text = ~w.white & Range(start, end);
  const bool inside = inBlockComment != 0;
  if (text == 0) {
    plain.inside += inside;
    plain.outside += !inside;
    return;
  }
  const unsigned first = LowestBit(text);
  const unsigned last = 63u - static_cast<unsigned>(__builtin_clzll(text));
  const std::uint64_t trimmed = Range(first, last + 1);
  // Inside a block comment only star-slash changes anything; outside it,
  // only a slash can.
  if ((inside ? w.closes : w.slashes) & trimmed) {
    ClassifyMarkedLine(w, base, first, last, inBlockComment, marked);
    return;
  }
  // Every counted byte is a comment byte in the comment and a code byte
  // outside it, in a string or not.
  const bool counted = AnyCounted(base, first, last + 1);
  plain.inside += inside;
  plain.outside += !inside;
  plain.countedInside += counted && inside;
  plain.countedOutside += counted && !inside;
  // Only a directive that holds code is counted as one, as in ClassifyLine.
  plain.directives += counted && !inside && base[first] == '#';
  plain.characters += last - first + 1;
}

// A line longer than a window, taken window by window: where its text
// starts and ends, and whether it holds a byte that could change its class
// from the plain one of its start.
struct CLongLine {
  const unsigned char* line = nullptr;
  const unsigned char* first = nullptr;
  const unsigned char* last = nullptr;
  bool marked = false;
  bool starAtEnd = false;  // a star ended the window before
};

// Adds bits [from, to) of the window `w` at `base` to the long line.
inline void AddToLongLine(CLongLine& line, const CWindow& w, const unsigned char* base,
                          unsigned from, unsigned to, int inBlockComment) {
  const std::uint64_t bits = to == 64 ? From(from) : Range(from, to);
  if (const std::uint64_t text = ~w.white & bits) {
    if (line.first == nullptr) line.first = base + LowestBit(text);
    line.last = base + 63 - __builtin_clzll(text);
  }
  if (inBlockComment)
    line.marked = line.marked || (w.closes & bits) != 0 ||
                  (line.starAtEnd && from == 0 && (w.slashes & 1) != 0);
  else
    line.marked = line.marked || (w.slashes & bits) != 0;
  line.starAtEnd = (w.stars >> 63) != 0;
}

// Classifies the long line once its line feed is found.
HWY_NOINLINE void ClassifyLongLine(const CLongLine& line, int& inBlockComment, CLineStats& stats) {
  if (line.first == nullptr) {
    stats.lines += 1;
    stats.emptyCommentLines += inBlockComment;
    stats.emptyLines += 1 - inBlockComment;
    return;
  }
  const auto length = static_cast<unsigned>(line.last - line.first + 1);
  if (line.marked) {
    ClassifyLine(reinterpret_cast<const char*>(line.first), length, inBlockComment, stats);
    return;
  }
  stats.lines += 1;
  stats.characters += length;
  const bool counted = AnyCounted(line.first, 0, length);
  if (inBlockComment) {
    stats.commentLines += counted;
    stats.emptyCommentLines += !counted;
  } else {
    stats.codeLines += counted;
    stats.emptyLines += !counted;
    stats.directiveLines += counted && *line.first == '#';
  }
}

}  // namespace quorrel_scan
#endif  // QUORREL_SCAN_LINES_TABLES

HWY_BEFORE_NAMESPACE();
namespace quorrel_scan {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The masks of the 64 bytes at `at`.
HWY_INLINE CWindow FindBytes(const unsigned char* at) {
  CWindow w{};
  const hn::CappedTag<std::uint8_t, 64> d;
  const std::size_t lanes = hn::Lanes(d);
  auto bits = [d](auto mask) {
    std::uint8_t bytes[8] = {};
    hn::StoreMaskBits(d, mask, bytes);
    std::uint64_t value = 0;
    for (unsigned k = 0; k < 8; ++k) value |= std::uint64_t{bytes[k]} << (8 * k);
    return value;
  };
  for (std::size_t i = 0; i < 64; i += lanes) {
    const auto v = hn::LoadU(d, at + i);
    const auto lineFeed = hn::Eq(v, hn::Set(d, '\n'));
    const auto fromTab = hn::Sub(v, hn::Set(d, 0x09));
    const auto controlWhite = hn::Eq(hn::Min(fromTab, hn::Set(d, 0x0D - 0x09)), fromTab);
    const auto white = hn::Or(hn::Eq(v, hn::Set(d, ' ')), hn::AndNot(lineFeed, controlWhite));
    const unsigned shift = static_cast<unsigned>(i);
    w.lineEnds |= bits(hn::Or(lineFeed, hn::Eq(v, hn::Zero(d)))) << shift;
    w.white |= bits(white) << shift;
    w.slashes |= bits(hn::Eq(v, hn::Set(d, '/'))) << shift;
    w.stars |= bits(hn::Eq(v, hn::Set(d, '*'))) << shift;
  }
  w.opens = w.slashes & (w.stars >> 1);
  w.closes = w.stars & (w.slashes >> 1);
  return w;
}

// The masks of the 64 bytes that start `offset` (1 to 63) bytes into the
// window `low`, which `high` follows.
HWY_INLINE CWindow Joined(const CWindow& low, const CWindow& high, unsigned offset) {
  auto join = [offset](std::uint64_t a, std::uint64_t b) {
    return (a >> offset) | (b << (64 - offset));
  };
  CWindow w;
  w.lineEnds = join(low.lineEnds, high.lineEnds);
  w.white = join(low.white, high.white);
  w.slashes = join(low.slashes, high.slashes);
  w.stars = join(low.stars, high.stars);
  w.opens = w.slashes & (w.stars >> 1);
  w.closes = w.stars & (w.slashes >> 1);
  return w;
}

const char* ScanLinesOn(const char* begin, const char* end, int& inBlockComment,
                        CLineStats& stats) {
  const unsigned char* base = reinterpret_cast<const unsigned char*>(begin);
  const unsigned char* const stop = reinterpret_cast<const unsigned char*>(end);
  // The counts and the state stay in local variables, which the compiler
  // keeps in registers, and reach the caller's at the end.
  CPlainLines plain;
  CLineStats counts;
  int block = inBlockComment;
  unsigned start = 0;  // where the next line starts in the window at `base`
  CLongLine longLine;  // a line longer than a window, while it lasts
  bool inLongLine = false;
  bool cut = false;
  // The windows follow each other at fixed places, so that reading them
  // never waits for the lines: a line that lies in a window is taken from its
  // masks, one that runs into the next window from the two joined, and a
  // longer one window by window.
  if (stop - base >= 128) {
    CWindow low = FindBytes(base);
    for (CWindow high; stop - base >= 128; base += 64, low = high) {
      high = FindBytes(base + 64);
      if (inLongLine) {
        const unsigned limit = low.lineEnds != 0 ? LowestBit(low.lineEnds) : 64;
        AddToLongLine(longLine, low, base, 0, limit, block);
        if (limit == 64) continue;
        if (base[limit] == '\0') {
          cut = true;
          break;
        }
        ClassifyLongLine(longLine, block, counts);
        inLongLine = false;
        start = limit + 1;
      }
      for (std::uint64_t lineEnds = start < 64 ? low.lineEnds & From(start) : 0; lineEnds != 0;
           lineEnds &= lineEnds - 1) {
        const unsigned lf = LowestBit(lineEnds);
        if (base[lf] == '\0') {
          cut = true;
          break;
        }
        ClassifyWindowLine(low, base, start, lf, block, plain, counts);
        start = lf + 1;
      }
      if (cut) break;
      if (start == 64) {
        start = 0;
        continue;
      }
      const unsigned char* line = base + start;
      const CWindow w = start == 0 ? low : Joined(low, high, start);
      if (w.lineEnds == 0) {
        longLine = CLongLine{};
        longLine.line = line;
        AddToLongLine(longLine, low, base, start, 64, block);
        inLongLine = true;
        start = 0;
        continue;
      }
      const unsigned lf = LowestBit(w.lineEnds);
      if (line[lf] == '\0') {
        cut = true;
        break;
      }
      ClassifyWindowLine(w, line, 0, lf, block, plain, counts);
      start = start + lf + 1 - 64;
    }
  }
  plain.AddTo(stats);
  AddStats(stats, counts);
  inBlockComment = block;
  const unsigned char* rest = inLongLine ? longLine.line : base + start;
  // The last bytes, too few for two windows, go the plain way, as does the
  // line the windows left, which the plain pass takes or leaves as well.
  return ScanLinesPlain(reinterpret_cast<const char*>(rest), end, inBlockComment, stats);
}

// The name of the instruction set this copy is compiled for.
const char* TargetName() { return hwy::TargetName(HWY_TARGET); }

}  // namespace HWY_NAMESPACE
}  // namespace quorrel_scan
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace quorrel_scan {
HWY_EXPORT(ScanLinesOn);
HWY_EXPORT(TargetName);
}  // namespace quorrel_scan

const char* ScanLines(const char* begin, const char* end, int& inBlockComment, CLineStats& stats) {
  return HWY_DYNAMIC_DISPATCH(quorrel_scan::ScanLinesOn)(begin, end, inBlockComment, stats);
}

std::vector<std::string> ScanLinesTargets() {
  std::vector<std::string> names;
  for (std::int64_t target : hwy::SupportedAndGeneratedTargets())
    names.emplace_back(hwy::TargetName(target));
  return names;
}

bool SetScanLinesTarget(const std::string& name) {
  hwy::SetSupportedTargetsForTest(0);
  std::int64_t chosen = 0;
  for (std::int64_t target : hwy::SupportedAndGeneratedTargets())
    if (name == hwy::TargetName(target)) chosen = target;
  if (!name.empty() && chosen == 0) return false;
  hwy::SetSupportedTargetsForTest(chosen);
  hwy::GetChosenTarget().Update(hwy::SupportedTargets());
  return true;
}

std::string ScanLinesTarget() { return HWY_DYNAMIC_DISPATCH(quorrel_scan::TargetName)(); }
#endif  // HWY_ONCE
