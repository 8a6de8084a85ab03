// The pass over a read buffer's lines with SIMD, compiled for every
// instruction set Highway knows and chosen when the program starts.
//
// Line ends, white space, counted bytes and comment markers are found 64
// bytes at a time as bit masks, in windows that each start at a line. The
// lines of a window before its first comment marker (a slash outside a
// block comment, star-slash inside one) are counted all at once with bit
// arithmetic, as such a line's class follows from its bytes alone. A line
// with markers goes from marker to marker, and one that mixes strings and
// comments, the rare case, goes to the plain classifier.
//
// Under /type the same pass counts every language by its lexer: the bytes
// that stop it are those that may start something in the language's code,
// or end something that spans lines once inside it, and every line that
// holds one goes to the lexer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/scan_lines.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/scan_lines_simd.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "engine/byte_search_plain.h"
#include "engine/classify_line.h"
#include "engine/language/lex_lines.h"

#ifndef QUORREL_SCAN_LINES_TABLES
#define QUORREL_SCAN_LINES_TABLES
namespace quorrel_scan {

// Where each kind of byte stands among 64 bytes, one bit per byte, and
// whether a byte the pass stops at is among them.
struct CWindow {
  std::uint64_t lineFeeds;
  std::uint64_t white;    // white space but the line feed
  std::uint64_t counted;  // bytes that make a code or comment line within its text
  std::uint64_t hashes;
  std::uint64_t slashes;
  std::uint64_t stars;
  std::uint64_t opens;     // slash-star, at the slash
  std::uint64_t closes;    // star-slash, at the star
  bool hasNulOrEndOfText;  // a NUL, which cuts its line, or a 0x1A, which ends the text
};

// How the plain lines of a run are counted: as code (with the directives
// among them, or none), or as comment.
enum class PlainClass { kCodeAndDirectives, kCode, kComment };

// Bits [from, to) set, for 0 <= from <= to <= 63.
inline std::uint64_t Range(unsigned from, unsigned to) {
  return ((std::uint64_t{1} << to) - 1) & (~std::uint64_t{0} << from);
}

// Bits from `from` (at most 63) up.
inline std::uint64_t From(unsigned from) { return ~std::uint64_t{0} << from; }

// The bits below the lowest one of `bits`, all of them when there is none.
inline std::uint64_t Below(std::uint64_t bits) { return ~bits & (bits - 1); }

inline unsigned LowestBit(std::uint64_t bits) {
  return static_cast<unsigned>(__builtin_ctzll(bits));
}

inline unsigned HighestBit(std::uint64_t bits) {
  return 63u - static_cast<unsigned>(__builtin_clzll(bits));
}

// Where a decoration byte stands, by its low and its high four bits: the
// high ones pick a bit, set in the entry of the low ones where the byte is
// one.
struct CDecorationTables {
  std::array<std::uint8_t, 16> low{};
  std::array<std::uint8_t, 16> high{};
};

// The number of different high halves among the decoration bytes: each needs
// a bit of its own in a byte of the tables.
constexpr unsigned CountDecorationHighHalves() {
  std::array<bool, 16> seen{};
  unsigned count = 0;
  for (unsigned char c : kDecorationChars) {
    if (!seen[c >> 4]) ++count;
    seen[c >> 4] = true;
  }
  return count;
}
static_assert(CountDecorationHighHalves() <= 8,
              "the decoration bytes have more high halves than a table byte has bits");
// Under /type every white-space byte is one too.
constexpr CNibbleSet kLexDecorationTables = [] {
  CNibbleSet set;
  if (!MakeNibbleSet(kIsLexDecoration, &set)) throw "more than eight high halves";
  return set;
}();

constexpr CDecorationTables kDecorationTables = [] {
  CDecorationTables tables;
  unsigned next = 0;
  std::array<std::uint8_t, 16> bitOfHigh{};
  for (unsigned char c : kDecorationChars) {
    const unsigned high = c >> 4;
    if (bitOfHigh[high] == 0) bitOfHigh[high] = static_cast<std::uint8_t>(1u << next++);
    tables.high[high] = bitOfHigh[high];
    tables.low[c & 15] = static_cast<std::uint8_t>(tables.low[c & 15] | bitOfHigh[high]);
  }
  return tables;
}();

// Whether the `length` bytes at `text` hold a byte that `decoration` does
// not hold. The first byte decides on most lines.
inline bool AnyCountedUnder(const std::array<bool, 256>& decoration, const unsigned char* text,
                            std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (!decoration[text[i]]) return true;
  return false;
}

// Whether the `length` bytes at `text` hold a counted byte.
inline bool AnyCounted(const unsigned char* text, unsigned length) {
  return AnyCountedUnder(kIsDecoration, text, length);
}

// Runs the rules over the trimmed line [first, last] of a line without
// double quotes, where only the comment markers matter: it goes from marker
// to marker. `slashes`, `opens`, `closes` and `counted` are the line's: the
// pairs stand within it, as a trimmed line neither starts nor ends inside
// one. The line ends before bit 63.
inline void RunMarkers(unsigned first, unsigned last, std::uint64_t slashes, std::uint64_t opens,
                       std::uint64_t closes, std::uint64_t counted, CLineFindings& scan) {
  auto anyCounted = [counted](unsigned from, unsigned to) {
    return (counted & Range(from, to)) != 0;
  };
  const std::uint64_t lineComments = slashes & (slashes >> 1);
  const unsigned end = last + 1;
  unsigned at = first;
  while (at < end) {
    if (!scan.blockAtEnd) {
      const std::uint64_t next = (opens | lineComments) & From(at);
      const unsigned i = next == 0 ? end : LowestBit(next);
      scan.code = scan.code || anyCounted(at, i);
      if (next == 0) return;
      if ((lineComments >> i) & 1) {
        scan.lineComment = true;
        scan.comment = scan.comment || anyCounted(i + 2, end);
        return;
      }
      scan.blockAtEnd = true;
      at = i + 2;
    } else {
      const std::uint64_t next = closes & From(at);
      const unsigned i = next == 0 ? end : LowestBit(next);
      scan.comment = scan.comment || anyCounted(at, i);
      if (next == 0) return;
      scan.blockAtEnd = false;
      at = i + 2;
    }
  }
}

// The bit just above the run of `bits` that each of `starts` stands in, and
// each start that stands outside `bits`: adding a start bit carries it up
// through the rest of its run. At most one start a run, and none of these
// runs may reach bit 63.
inline std::uint64_t AboveRuns(std::uint64_t bits, std::uint64_t starts) {
  return ((bits + (starts & bits)) | starts) & ~bits;
}

// The bits of `bits` from which a run of `bits` leads up to one of `stops`:
// the white space before each line feed, filled down in six steps.
inline std::uint64_t RunsBelow(std::uint64_t stops, std::uint64_t bits) {
  std::uint64_t fill = stops;
  fill |= bits & (fill >> 1);
  bits &= bits >> 1;
  fill |= bits & (fill >> 2);
  bits &= bits >> 2;
  fill |= bits & (fill >> 4);
  bits &= bits >> 4;
  fill |= bits & (fill >> 8);
  bits &= bits >> 8;
  fill |= bits & (fill >> 16);
  bits &= bits >> 16;
  fill |= bits & (fill >> 32);
  return fill & ~stops;
}

// Counts the whole lines that bits [first, last] of the window `w` hold,
// all with no comment marker, NUL or 0x1A, the first one starting at bit
// `first` and the last ending with the line feed at bit `last`. Such a line's class
// follows from its bytes alone: with a counted byte it is a code line
// outside a block comment and a comment line inside one, without one an
// empty or empty comment line; so they are counted together, from the
// masks, with no work for each line.
// (Forced inline: as a function of its own it is compiled for the baseline
// instruction set, without a popcount instruction, and the pass over the
// Linux sources' headers ran a quarter slower.)
HWY_INLINE void CountPlainLines(const CWindow& w, unsigned first, unsigned last, PlainClass kind,
                                CLineStats& stats) {
  const std::uint64_t lines = ((std::uint64_t{2} << last) - 1) & From(first);
  const std::uint64_t ends = w.lineFeeds & lines;
  const std::uint64_t starts = ((ends << 1) | (std::uint64_t{1} << first)) & lines;
  const std::uint64_t white = w.white & lines;
  // The white space that trimming takes: that from each line's start, and
  // that before its line feed, which most lines do not have.
  std::uint64_t trimmed = white & ~(white + (starts & white));
  if (white & (ends >> 1)) trimmed |= RunsBelow(ends, white);
  // White space within a line's text is counted, but for the space.
  const std::uint64_t counted = w.counted & lines & ~trimmed;
  const std::uint64_t uncounted = lines & ~counted & ~ends;
  // The first counted byte of each line; its line feed where there is none.
  const std::uint64_t firstCounted = AboveRuns(uncounted, starts);
  const auto all = static_cast<std::int64_t>(__builtin_popcountll(ends));
  const auto withCounted = static_cast<std::int64_t>(__builtin_popcountll(firstCounted & counted));
  stats.characters += __builtin_popcountll(lines & ~(ends | trimmed));
  if (kind == PlainClass::kComment) {
    stats.commentLines += withCounted;
    stats.emptyCommentLines += all - withCounted;
    return;
  }
  stats.codeLines += withCounted;
  stats.emptyLines += all - withCounted;
  // A directive is a line whose text starts with '#' and holds a counted
  // byte, which can only follow the '#'. Most runs of lines have no '#'.
  if (kind != PlainClass::kCodeAndDirectives || (w.hashes & lines) == 0) return;
  const std::uint64_t hashFirst = AboveRuns(white, starts) & w.hashes;
  stats.directiveLines += __builtin_popcountll(AboveRuns(uncounted, hashFirst) & counted);
}

// A line longer than a window, taken window by window: where its text
// starts and ends, and whether it holds a byte that could change its class
// from the plain one of its start.
struct CLongLine {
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
    line.last = base + HighestBit(text);
  }
  if (inBlockComment)
    line.marked = line.marked || (w.closes & bits) != 0 ||
                  (line.starAtEnd && from == 0 && (w.slashes & 1) != 0);
  else
    line.marked = line.marked || (w.slashes & bits) != 0;
  line.starAtEnd = (w.stars >> 63) != 0;
}

// Classifies the long line once its line feed is found.
inline void ClassifyLongLine(const CLongLine& line, int& inBlockComment, CLineStats& stats) {
  const bool inBlock = inBlockComment != 0;
  if (line.first == nullptr) {
    TallyLine({false, false, false, inBlock}, inBlock, false, 0, inBlockComment, stats);
    return;
  }
  const auto length = static_cast<unsigned>(line.last - line.first + 1);
  if (line.marked) {
    ClassifyLine(reinterpret_cast<const char*>(line.first), length, inBlockComment, stats);
    return;
  }
  // No marker: its counted bytes are code, or comment inside a block.
  const bool counted = AnyCounted(line.first, length);
  TallyLine({counted && !inBlock, counted && inBlock, false, inBlock}, inBlock, *line.first == '#',
            length, inBlockComment, stats);
}

}  // namespace quorrel_scan
#endif  // QUORREL_SCAN_LINES_TABLES

HWY_BEFORE_NAMESPACE();
namespace quorrel_scan {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The classifier and its searches, compiled for this instruction set, so
// that the lines that need it are classified without a dispatch.
#include "engine/byte_search-inl.h"
#include "engine/classify_line-inl.h"

// The bits of `mask`, one a lane.
template <class D, class M>
HWY_INLINE std::uint64_t MaskBits(D d, M mask) {
  std::uint8_t bytes[8] = {};
  hn::StoreMaskBits(d, mask, bytes);
  std::uint64_t value = 0;
  for (unsigned k = 0; k < 8; ++k) value |= std::uint64_t{bytes[k]} << (8 * k);
  return value;
}

// Where the byte `c` stands among the 64 bytes at `at`.
HWY_INLINE std::uint64_t MaskOfByte(const unsigned char* at, unsigned char c) {
  const hn::CappedTag<std::uint8_t, 64> d;
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < 64; i += hn::Lanes(d))
    mask |= MaskBits(d, hn::Eq(hn::LoadU(d, at + i), hn::Set(d, c))) << i;
  return mask;
}

// The masks of the 64 bytes at `at`. What can be worked out on the vectors
// is, before the masks are taken: the pass is bound by its scalar work, and
// the vector units are idle most of the time.
HWY_INLINE CWindow FindBytes(const unsigned char* at) {
  CWindow w{};
  const hn::CappedTag<std::uint8_t, 64> d;
  const std::size_t lanes = hn::Lanes(d);
#if HWY_TARGET != HWY_SCALAR
  const auto lowTable = hn::LoadDup128(d, kDecorationTables.low.data());
  const auto highTable = hn::LoadDup128(d, kDecorationTables.high.data());
#endif
  // The lowest of the bytes and of the bytes XOR 0x1A: 0 where a NUL or a
  // 0x1A stands.
  auto lowest = hn::Set(d, 0xFF);
  for (std::size_t i = 0; i < 64; i += lanes) {
    const auto v = hn::LoadU(d, at + i);
    const auto lineFeed = hn::Eq(v, hn::Set(d, '\n'));
    const auto fromTab = hn::Sub(v, hn::Set(d, 0x09));
    const auto controlWhite = hn::Eq(hn::Min(fromTab, hn::Set(d, 0x0D - 0x09)), fromTab);
    const auto white = hn::Or(hn::Eq(v, hn::Set(d, ' ')), hn::AndNot(lineFeed, controlWhite));
    lowest = hn::Min(lowest, hn::Min(v, hn::Xor(v, hn::Set(d, kEndOfText))));
#if HWY_TARGET == HWY_SCALAR
    // One byte a vector holds no table to look up in.
    const auto notDecoration = hn::Eq(hn::Set(d, kIsDecoration[at[i]] ? 1 : 0), hn::Zero(d));
#else
    const auto notDecoration =
        hn::Eq(hn::And(hn::TableLookupBytes(lowTable, hn::And(v, hn::Set(d, 0x0F))),
                       hn::TableLookupBytes(highTable, hn::ShiftRight<4>(v))),
               hn::Zero(d));
#endif
    const unsigned shift = static_cast<unsigned>(i);
    w.lineFeeds |= MaskBits(d, lineFeed) << shift;
    w.white |= MaskBits(d, white) << shift;
    w.counted |= MaskBits(d, hn::AndNot(lineFeed, notDecoration)) << shift;
    w.hashes |= MaskBits(d, hn::Eq(v, hn::Set(d, '#'))) << shift;
    w.slashes |= MaskBits(d, hn::Eq(v, hn::Set(d, '/'))) << shift;
    w.stars |= MaskBits(d, hn::Eq(v, hn::Set(d, '*'))) << shift;
  }
  w.hasNulOrEndOfText = !hn::AllFalse(d, hn::Eq(lowest, hn::Zero(d)));
  w.opens = w.slashes & (w.stars >> 1);
  w.closes = w.stars & (w.slashes >> 1);
  return w;
}

// Classifies the trimmed line [first, last] of the window `w` at `base` that
// holds a comment marker, the rare case. The window's bytes are looked at
// again only for double quotes.
HWY_INLINE void ClassifyMarkedLine(const CWindow& w, const unsigned char* base, unsigned first,
                                   unsigned last, int& inBlockComment, CLineStats& stats) {
  const std::uint64_t trimmed = Range(first, last + 1);
  const std::uint64_t slashes = w.slashes & trimmed;
  const std::uint64_t counted = w.counted & trimmed;
  if (!inBlockComment && (w.opens & trimmed) == 0 && (counted & Below(slashes)) != 0) {
    // A counted byte before the first slash makes a code line, and with no
    // slash-star the line leaves no comment open.
    TallyLine({true, false, false, false}, false, base[first] == '#', last - first + 1,
              inBlockComment, stats);
    return;
  }
  if ((MaskOfByte(base, '"') & trimmed) != 0) {
    // Strings and comments together: the plain classifier takes the line.
    ClassifyLineOn(reinterpret_cast<const char*>(base + first), last - first + 1, inBlockComment,
                   stats);
    return;
  }
  const bool startedInBlock = inBlockComment != 0;
  CLineFindings scan;
  scan.blockAtEnd = startedInBlock;
  RunMarkers(first, last, slashes, w.opens & trimmed, w.closes & trimmed, counted, scan);
  TallyLine(scan, startedInBlock, base[first] == '#', last - first + 1, inBlockComment, stats);
}

// Classifies the line that starts at bit `start` of the window `w` at
// `base` and ends with the line feed at bit `end`, which holds a comment
// marker.
inline void CountMarkedLine(const CWindow& w, const unsigned char* base, unsigned start,
                            unsigned end, int& inBlockComment, CLineStats& stats) {
  const std::uint64_t text = ~w.white & Range(start, end);
  const unsigned first = LowestBit(text);
  const unsigned last = HighestBit(text);
  ClassifyMarkedLine(w, base, first, last, inBlockComment, stats);
}

// The lines of the pass's counts: every line falls in one class, and the
// runs of plain lines do not count lines as such.
inline std::int64_t LinesOfClasses(const CLineStats& counts) {
  return counts.codeLines + counts.commentLines + counts.emptyCommentLines + counts.emptyLines;
}

// The default classifier, the one without /type, as the pass runs it: inside a block
// comment only star-slash changes anything; outside it, only a slash can.
struct CClassifierRules {
  using State = int;
  using LongLine = CLongLine;

  HWY_INLINE CWindow Find(const unsigned char* at) const { return FindBytes(at); }
  HWY_INLINE std::uint64_t Breaks(const CWindow& w, int block) const {
    return block ? w.closes : w.slashes;
  }
  HWY_INLINE PlainClass ClassOf(int block) const {
    return block ? PlainClass::kComment : PlainClass::kCodeAndDirectives;
  }
  HWY_INLINE void CountMarked(const CWindow& w, const unsigned char* base, unsigned start,
                              unsigned end, int& block, CLineStats& counts) const {
    CountMarkedLine(w, base, start, end, block, counts);
  }
  HWY_INLINE void AddToLong(CLongLine& line, const CWindow& w, const unsigned char* base,
                            unsigned from, unsigned to, int block) const {
    AddToLongLine(line, w, base, from, to, block);
  }
  HWY_INLINE void ClassifyLong(const CLongLine& line, int& block, CLineStats& counts) const {
    ClassifyLongLine(line, block, counts);
  }
  HWY_INLINE const char* PlainFrom(const char* begin, const char* from, const char* end, int& block,
                                   CLineStats& stats) const {
    return ScanLinesPlainFrom(begin, from, end, block, stats);
  }
};

// The masks of the 64 bytes at `at` for a language of /type: `slashes`
// holds where something may open that makes a line of code more than its
// bytes (CLexer::codeBreaks()), `opens` where something may end or nest
// that makes a line inside a block comment more (CLexer::blockBreaks()),
// `stars` every byte that may start something in its code
// (CLexer::codeSpecial()), `closes` every byte that may end or nest what
// spans lines (CLexer::openSpecial()), and `counted` leaves every
// white-space byte out. A pair is found within the window only: a line
// whose pair stands across its end goes on in the next window, which starts
// with it, and a line longer than a window is looked at for `stars` and
// `closes`.
HWY_INLINE CWindow FindLexBytes(const unsigned char* at, const CLexer& lexer) {
  CWindow w{};
  const hn::CappedTag<std::uint8_t, 64> d;
  const std::size_t lanes = hn::Lanes(d);
  const CLexer::CBreaks& code = lexer.codeBreaks();
  const CLexer::CBreaks& block = lexer.blockBreaks();
#if HWY_TARGET != HWY_SCALAR
  const auto decorationLow = hn::LoadDup128(d, kLexDecorationTables.low.data());
  const auto decorationHigh = hn::LoadDup128(d, kLexDecorationTables.high.data());
  const auto specialLow = hn::LoadDup128(d, lexer.codeNibbles().low.data());
  const auto specialHigh = hn::LoadDup128(d, lexer.codeNibbles().high.data());
  const auto openLow = hn::LoadDup128(d, lexer.openNibbles().low.data());
  const auto openHigh = hn::LoadDup128(d, lexer.openNibbles().high.data());
  const auto codeLow = hn::LoadDup128(d, code.nibbles.low.data());
  const auto codeHigh = hn::LoadDup128(d, code.nibbles.high.data());
  const auto blockLow = hn::LoadDup128(d, block.nibbles.low.data());
  const auto blockHigh = hn::LoadDup128(d, block.nibbles.high.data());
#endif
  // Where the first and the second byte of each pair stand.
  constexpr std::size_t kPairs = CLexer::CBreaks::kMaxPairs;
  std::uint64_t firsts[2][kPairs] = {};
  std::uint64_t seconds[2][kPairs] = {};
  const bool hashes = lexer.plainDirectives();
  auto lowest = hn::Set(d, 0xFF);
  for (std::size_t i = 0; i < 64; i += lanes) {
    const auto v = hn::LoadU(d, at + i);
    const auto lineFeed = hn::Eq(v, hn::Set(d, '\n'));
    const auto fromTab = hn::Sub(v, hn::Set(d, 0x09));
    const auto controlWhite = hn::Eq(hn::Min(fromTab, hn::Set(d, 0x0D - 0x09)), fromTab);
    const auto white = hn::Or(hn::Eq(v, hn::Set(d, ' ')), hn::AndNot(lineFeed, controlWhite));
    lowest = hn::Min(lowest, hn::Min(v, hn::Xor(v, hn::Set(d, kEndOfText))));
#if HWY_TARGET == HWY_SCALAR
    auto inTable = [&](const std::array<bool, 256>& table) {
      return hn::Ne(hn::Set(d, table[at[i]] ? 1 : 0), hn::Zero(d));
    };
    const auto counted = hn::Not(inTable(kIsLexDecoration));
    const auto special = inTable(lexer.codeSpecial());
    const auto open = inTable(lexer.openSpecial());
    const auto codeBreaks = inTable(code.bytes);
    const auto blockBreaks = inTable(block.bytes);
#else
    const auto lowHalf = hn::And(v, hn::Set(d, 0x0F));
    const auto highHalf = hn::ShiftRight<4>(v);
    auto inSet = [&](const auto& low, const auto& high) {
      return hn::Ne(
          hn::And(hn::TableLookupBytes(low, lowHalf), hn::TableLookupBytes(high, highHalf)),
          hn::Zero(d));
    };
    const auto counted = hn::Not(inSet(decorationLow, decorationHigh));
    const auto special = inSet(specialLow, specialHigh);
    const auto open = inSet(openLow, openHigh);
    const auto codeBreaks = inSet(codeLow, codeHigh);
    const auto blockBreaks = inSet(blockLow, blockHigh);
#endif
    const unsigned shift = static_cast<unsigned>(i);
    w.lineFeeds |= MaskBits(d, lineFeed) << shift;
    w.white |= MaskBits(d, white) << shift;
    w.counted |= MaskBits(d, counted) << shift;
    if (hashes) w.hashes |= MaskBits(d, hn::Eq(v, hn::Set(d, '#'))) << shift;
    w.stars |= MaskBits(d, special) << shift;
    w.closes |= MaskBits(d, open) << shift;
    w.slashes |= MaskBits(d, codeBreaks) << shift;
    w.opens |= MaskBits(d, blockBreaks) << shift;
    for (std::size_t k = 0; k < code.pairs.size(); ++k) {
      firsts[0][k] |= MaskBits(d, hn::Eq(v, hn::Set(d, code.pairs[k].first))) << shift;
      seconds[0][k] |= MaskBits(d, hn::Eq(v, hn::Set(d, code.pairs[k].second))) << shift;
    }
    for (std::size_t k = 0; k < block.pairs.size(); ++k) {
      firsts[1][k] |= MaskBits(d, hn::Eq(v, hn::Set(d, block.pairs[k].first))) << shift;
      seconds[1][k] |= MaskBits(d, hn::Eq(v, hn::Set(d, block.pairs[k].second))) << shift;
    }
  }
  for (std::size_t k = 0; k < code.pairs.size(); ++k)
    w.slashes |= firsts[0][k] & (seconds[0][k] >> 1);
  for (std::size_t k = 0; k < block.pairs.size(); ++k)
    w.opens |= firsts[1][k] & (seconds[1][k] >> 1);
  w.hasNulOrEndOfText = !hn::AllFalse(d, hn::Eq(lowest, hn::Zero(d)));
  return w;
}

// A language of /type, by its lexer: a line without its special bytes is
// classified by its bytes alone, as code, as text of a string (code, never
// a directive) or as comment; every other line goes to the lexer.
struct CLexerRules {
  using State = CLexState;
  // A long line with the masks of its first windows, by which the lexer
  // takes it when it is marked and they are all it spans.
  struct LongLine : CLongLine {
    const unsigned char* start = nullptr;
    CLineMasks masks;
    std::size_t windows = 0;
  };

  const CLexer& lexer;

  HWY_INLINE CWindow Find(const unsigned char* at) const { return FindLexBytes(at, lexer); }
  HWY_INLINE std::uint64_t Breaks(const CWindow& w, const CLexState& state) const {
    switch (state.mode) {
      case CLexState::kCode:
        return w.slashes;
      case CLexState::kBlockComment:
        return w.opens;
      default:
        return lexer.LinesAllSpecial(state) ? ~std::uint64_t{0} : w.closes;
    }
  }
  // The same for a line longer than a window, whose pairs may stand across
  // a window's end: every byte that may start or end something counts.
  HWY_INLINE std::uint64_t LongBreaks(const CWindow& w, const CLexState& state) const {
    switch (state.mode) {
      case CLexState::kCode:
        return w.stars;
      case CLexState::kBlockComment:
        return w.closes;
      default:
        return Breaks(w, state);
    }
  }
  HWY_INLINE PlainClass ClassOf(const CLexState& state) const {
    switch (state.mode) {
      case CLexState::kCode:
        return PlainClass::kCodeAndDirectives;
      case CLexState::kString:
        return PlainClass::kCode;
      default:
        return PlainClass::kComment;
    }
  }
  void CountMarked(const CWindow& w, const unsigned char* base, unsigned start, unsigned end,
                   CLexState& state, CLineStats& counts) const {
    // A line of a heredoc may be empty.
    const std::uint64_t text = ~w.white & Range(start, end);
    if (text == 0) {
      lexer.ClassifyLine(reinterpret_cast<const char*>(base + start), 0, state, counts);
      return;
    }
    const unsigned first = LowestBit(text);
    const unsigned last = HighestBit(text);
    // Most such lines hold a line comment before anything else that
    // matters: the masks tell their class.
    const std::uint64_t specials = w.stars & Range(first, last + 1);
    std::size_t marker = 0;
    if (state.mode == CLexState::kCode && specials != 0 &&
        lexer.OpensLineComment(reinterpret_cast<const char*>(base + first), last - first + 1,
                               LowestBit(specials) - first, &marker)) {
      const unsigned at = LowestBit(specials);
      const bool code = (w.counted & Range(first, at)) != 0;
      counts.lines += 1;
      counts.characters += last - first + 1;
      if (code) {
        counts.codeLines += 1;
        if (lexer.language().directives && base[first] == '#') counts.directiveLines += 1;
      } else if ((w.counted & Range(at + static_cast<unsigned>(marker), last + 1)) != 0) {
        counts.commentLines += 1;
      } else {
        counts.emptyCommentLines += 1;
      }
      return;
    }
    CLineMasks masks;
    masks.code[0] = w.stars;
    masks.open[0] = w.closes;
    masks.counted[0] = w.counted;
    masks.words = 1;
    lexer.ClassifyMaskedLine(reinterpret_cast<const char*>(base + first), last - first + 1, masks,
                             first, state, counts);
  }
  HWY_INLINE void AddToLong(LongLine& line, const CWindow& w, const unsigned char* base,
                            unsigned from, unsigned to, const CLexState& state) const {
    if (line.start == nullptr) line.start = base;
    if (line.windows < CLineMasks::kMaxWords) {
      line.masks.code[line.windows] = w.stars;
      line.masks.open[line.windows] = w.closes;
      line.masks.counted[line.windows] = w.counted;
      line.masks.words = line.windows + 1;
    }
    ++line.windows;
    const std::uint64_t bits = to == 64 ? From(from) : Range(from, to);
    if (const std::uint64_t text = ~w.white & bits) {
      if (line.first == nullptr) line.first = base + LowestBit(text);
      line.last = base + HighestBit(text);
    }
    line.marked = line.marked || (LongBreaks(w, state) & bits) != 0;
  }
  void ClassifyLong(const LongLine& line, CLexState& state, CLineStats& counts) const {
    if (line.first == nullptr) {
      lexer.ClassifyLine(nullptr, 0, state, counts);
      return;
    }
    const auto length = static_cast<std::size_t>(line.last - line.first + 1);
    const char* text = reinterpret_cast<const char*>(line.first);
    if (line.marked && line.windows <= CLineMasks::kMaxWords) {
      lexer.ClassifyMaskedLine(text, length, line.masks,
                               static_cast<std::size_t>(line.first - line.start), state, counts);
      return;
    }
    if (line.marked) {
      lexer.ClassifyLine(text, length, state, counts);
      return;
    }
    // No special byte: the line's bytes decide, in the state it is in.
    const PlainClass kind = ClassOf(state);
    const bool counted = AnyCountedUnder(kIsLexDecoration, line.first, length);
    counts.lines += 1;
    counts.characters += static_cast<std::int64_t>(length);
    if (kind == PlainClass::kComment) {
      (counted ? counts.commentLines : counts.emptyCommentLines) += 1;
    } else if (counted) {
      counts.codeLines += 1;
      if (kind == PlainClass::kCodeAndDirectives && lexer.plainDirectives() && *text == '#')
        counts.directiveLines += 1;
    } else {
      counts.emptyLines += 1;
    }
  }
  HWY_INLINE const char* PlainFrom(const char* begin, const char* from, const char* end,
                                   CLexState& state, CLineStats& stats) const {
    return LexLinesPlainFrom(lexer, begin, from, end, state, stats);
  }
};

// Counts the lines of the window `w` at `base` from bit `first`, where a line
// starts, and returns where the first line it leaves starts: the line of a
// special byte that does not end in the window, or one no line feed ends.
template <class Rules>
HWY_INLINE unsigned CountWindowLines(const Rules& rules, const CWindow& w,
                                     const unsigned char* base, unsigned first,
                                     typename Rules::State& block, CLineStats& counts) {
  unsigned next = first;
  while (next < 64) {
    const std::uint64_t breaks = rules.Breaks(w, block) & From(next);
    const std::uint64_t plainEnds =
        w.lineFeeds & (breaks == 0 ? From(next) : Range(next, LowestBit(breaks)));
    if (plainEnds != 0) {
      const unsigned last = HighestBit(plainEnds);
      CountPlainLines(w, next, last, rules.ClassOf(block), counts);
      next = last + 1;
    }
    if (breaks == 0) break;
    // The line of the first special byte, when it ends in this window; the
    // next window starts with it when it does not.
    const std::uint64_t after = w.lineFeeds & From(LowestBit(breaks));
    if (after == 0) break;
    const unsigned lf = LowestBit(after);
    rules.CountMarked(w, base, next, lf, block, counts);
    next = lf + 1;
  }
  return next;
}

// Counts the lines of the last bytes of a buffer, [base, stop), too few for a
// window, in one padded with a byte that ends no line and marks nothing:
// most buffers end with such bytes, which would otherwise go byte by byte.
// Returns where the unfinished last line starts, or null, having counted
// nothing, when a NUL or a 0x1A stands among the bytes. (Not inlined: as a
// second copy of the window's work in the pass, it slows the windows' loop.)
template <class Rules>
HWY_NOINLINE const unsigned char* CountLastLines(const Rules& rules, const unsigned char* base,
                                                 const unsigned char* stop,
                                                 typename Rules::State& inBlockComment,
                                                 CLineStats& stats) {
  const auto left = static_cast<std::size_t>(stop - base);
  unsigned char tail[64];
  std::memcpy(tail, base, left);
  std::memset(tail + left, 'x', sizeof tail - left);
  const CWindow w = rules.Find(tail);
  if (w.hasNulOrEndOfText) return nullptr;
  if (w.lineFeeds == 0) return base;
  CLineStats counts;
  const unsigned next = CountWindowLines(rules, w, tail, 0, inBlockComment, counts);
  counts.lines = LinesOfClasses(counts);
  AddStats(stats, counts);
  return base + next;
}

template <class Rules>
HWY_INLINE const char* ScanLinesWith(const Rules& rules, const char* begin, const char* end,
                                     typename Rules::State& inBlockComment, CLineStats& stats) {
  const unsigned char* base = reinterpret_cast<const unsigned char*>(begin);
  const unsigned char* const stop = reinterpret_cast<const unsigned char*>(end);
  // The counts and the state stay in local variables, which the compiler
  // keeps in registers, and reach the caller's at the end.
  CLineStats counts;
  typename Rules::State block = inBlockComment;
  // Each window starts where a line does, so the lines it holds whole need
  // nothing carried from the window before: those before the first special
  // byte are counted together, a line with one on its own, and the next
  // window starts after them. A line longer than a window is taken window
  // by window, and the lines after it in the window that ends it are
  // counted from there. The plain pass takes over at a window with a NUL or
  // a 0x1A, which text files do not have, and stops at the line that holds
  // it.

  // Where the plain pass starts to look for line ends, when not at `base`.
  const unsigned char* searched = nullptr;
  while (stop - base >= 64) {
    const CWindow w = rules.Find(base);
    if (w.hasNulOrEndOfText) break;
    if (w.lineFeeds == 0) {
      typename Rules::LongLine longLine;
      rules.AddToLong(longLine, w, base, 0, 64, block);
      const unsigned char* at = base + 64;
      unsigned limit = 64;
      CWindow next{};
      while (stop - at >= 64) {
        next = rules.Find(at);
        if (next.hasNulOrEndOfText) break;
        limit = next.lineFeeds != 0 ? LowestBit(next.lineFeeds) : 64;
        rules.AddToLong(longLine, next, at, 0, limit, block);
        if (limit != 64) break;
        at += 64;
      }
      // The plain pass takes a line the buffer ends in, and one with a NUL or
      // a 0x1A, from where these windows found none of them nor a line feed.
      if (limit == 64) {
        searched = at;
        break;
      }
      rules.ClassifyLong(longLine, block, counts);
      // The lines after it in the window that ends it are counted from there.
      base = at + CountWindowLines(rules, next, at, limit + 1, block, counts);
      continue;
    }
    base += CountWindowLines(rules, w, base, 0, block, counts);
  }
  counts.lines = LinesOfClasses(counts);
  AddStats(stats, counts);
  inBlockComment = block;
  // A break leaves a window's worth of bytes or more, which the plain pass
  // takes. Otherwise the last bytes are counted in one padded window, and the
  // line they leave holds no line feed, NUL or 0x1A: the plain pass need not
  // search it.
  if (stop - base < 64 && base != stop) {
    if (const unsigned char* left = CountLastLines(rules, base, stop, inBlockComment, stats)) {
      base = left;
      searched = stop;
    }
  }
  // The plain pass takes the line the windows left, or leaves it as well,
  // and everything from a window with a NUL or a 0x1A on.
  return rules.PlainFrom(reinterpret_cast<const char*>(base),
                         reinterpret_cast<const char*>(searched ? searched : base), end,
                         inBlockComment, stats);
}

const char* ScanLinesOn(const char* begin, const char* end, int& inBlockComment,
                        CLineStats& stats) {
  return ScanLinesWith(CClassifierRules{}, begin, end, inBlockComment, stats);
}

const char* LexLinesOn(const CLexer& lexer, const char* begin, const char* end, CLexState& state,
                       CLineStats& stats) {
  // Special bytes that do not fit the tables leave every line to the lexer.
  if (!lexer.nibbles()) return LexLinesPlain(lexer, begin, end, state, stats);
  return ScanLinesWith(CLexerRules{lexer}, begin, end, state, stats);
}

}  // namespace HWY_NAMESPACE
}  // namespace quorrel_scan
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "engine/simd_targets.h"

namespace quorrel_scan {
const CSimdTable<decltype(&HWY_STATIC_DISPATCH(ScanLinesOn))> kScanLines =
    QUORREL_SIMD_TABLE(ScanLinesOn);
const CSimdTable<decltype(&HWY_STATIC_DISPATCH(LexLinesOn))> kLexLines =
    QUORREL_SIMD_TABLE(LexLinesOn);
}  // namespace quorrel_scan

const char* ScanLines(const char* begin, const char* end, int& inBlockComment, CLineStats& stats) {
  return ChosenCopy(quorrel_scan::kScanLines)(begin, end, inBlockComment, stats);
}

const char* LexLines(const CLexer& lexer, const char* begin, const char* end, CLexState& state,
                     CLineStats& stats) {
  return ChosenCopy(quorrel_scan::kLexLines)(lexer, begin, end, state, stats);
}

std::vector<std::string> ScanLinesTargets() { return RunnableSimdTargets(); }

bool SetScanLinesTarget(const std::string& name) {
  if (!ChooseSimdTarget(name)) return false;
  ChooseClassifierTarget();
  return true;
}

std::string ScanLinesTarget() { return hwy::TargetName(kSimdTargets[ChosenSimdTarget()]); }
#endif  // HWY_ONCE
