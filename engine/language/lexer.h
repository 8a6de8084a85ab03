// The one lexer that /type counts every language with, driven by the
// language's entry in the table: its comments, strings, raw strings,
// heredocs and documentation strings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/classify_line.h"
#include "engine/language/language_table.h"
#include "engine/line_stats.h"

// Where the bytes of a set stand, by their low and their high four bits, for
// a table look-up in vector registers: the high ones pick a bit, set in the
// entry of the low ones where the byte is in the set. Holds sets whose bytes
// have at most eight different high halves.
struct CNibbleSet {
  std::array<std::uint8_t, 16> low{};
  std::array<std::uint8_t, 16> high{};
};

// Makes the tables of the set `has`; false when it has too many high halves.
constexpr bool MakeNibbleSet(const std::array<bool, 256>& has, CNibbleSet* set) {
  unsigned next = 0;
  std::array<std::uint8_t, 16> bitOfHigh{};
  for (unsigned c = 0; c < 256; ++c) {
    if (!has[c]) continue;
    const unsigned high = c >> 4;
    if (bitOfHigh[high] == 0) {
      if (next == 8) return false;
      bitOfHigh[high] = static_cast<std::uint8_t>(1u << next++);
    }
    set->high[high] = bitOfHigh[high];
    set->low[c & 15] = static_cast<std::uint8_t>(set->low[c & 15] | bitOfHigh[high]);
  }
  return true;
}

// Which bytes of the windows a line stands in, 64 bytes a word, are in
// CLexer::codeSpecial(), in CLexer::openSpecial(), and counted bytes.
struct CLineMasks {
  static constexpr std::size_t kMaxWords = 4;
  std::uint64_t code[kMaxWords];
  std::uint64_t open[kMaxWords];
  std::uint64_t counted[kMaxWords];
  std::size_t words = 0;
};

// What a line of a file begins in: code, or a comment or a string that an
// earlier line left open.
struct CLexState {
  enum Mode : std::uint8_t { kCode, kBlockComment, kString, kDocString };
  Mode mode = kCode;
  std::uint8_t form = 0;    // the open block or string, by its place in the entry
  std::uint32_t depth = 0;  // of nested comments; the '#', '=' or quotes a close needs
  std::string delimiter;    // what closes a C++ raw string, or a heredoc's word

  bool operator==(const CLexState&) const = default;
};

// A language of the table, made ready to count: which bytes its lines must be
// looked at for, in code and in the comments and strings that span lines.
class CLexer {
 public:
  explicit CLexer(const CLanguage& language);

  const CLanguage& language() const { return language_; }

  // Classifies the trimmed line of `length` bytes at `line` into `stats`: a
  // code line when it holds a counted byte outside comments, a comment line
  // when it holds one inside a comment, an empty comment line when it only
  // holds comment markers or lies in a comment, an empty line otherwise; a
  // directive beside its class where the language has them. `state` is
  // what the line begins in, and becomes what the next one does.
  void ClassifyLine(const char* line, std::size_t length, CLexState& state,
                    CLineStats& stats) const;
  // The same for a line whose bytes the SIMD pass has sorted already, in
  // `masks`, where the line's text starts `offset` bytes in.
  void ClassifyMaskedLine(const char* line, std::size_t length, const CLineMasks& masks,
                          std::size_t offset, CLexState& state, CLineStats& stats) const;

  // Whether a byte may start something in code, and whether it may end or
  // nest something that spans lines. A line without them is classified by
  // its bytes alone.
  const std::array<bool, 256>& codeSpecial() const { return codeSpecial_; }
  const std::array<bool, 256>& openSpecial() const { return openSpecial_; }
  // Whether a line comment opens at byte `at` of the trimmed line of
  // `length` bytes at `line` in code (no block comment opens there); its
  // marker's length in `*marker`.
  bool OpensLineComment(const char* line, std::size_t length, std::size_t at,
                        std::size_t* marker) const;

  // What can make a line of code more than its bytes tell: a comment or a
  // string that spans lines opening on it; and what can make a line inside
  // a block comment more: its close, or an open where they nest. Single
  // bytes, and pairs of bytes (the first two of "/*", "//", "\"\"\"",
  // "<<", "*/"), each a byte followed by the other. A line without them,
  // strings or not, is a code line when it holds a counted byte and an empty
  // line otherwise, or inside a block comment a comment line or an empty
  // comment line.
  struct CPair {
    unsigned char first;
    unsigned char second;
  };
  struct CBreaks {
    static constexpr std::size_t kMaxPairs = 6;
    std::array<bool, 256> bytes{};
    std::vector<CPair> pairs;  // none whose first byte is among `bytes`
    CNibbleSet nibbles;        // of `bytes`

    // Adds `found`, beyond kMaxPairs by their first bytes alone.
    void Keep(const std::vector<CPair>& found);
  };
  const CBreaks& codeBreaks() const { return codeBreaks_; }
  const CBreaks& blockBreaks() const { return blockBreaks_; }

  // The same as nibble tables; `nibbles()` is false when a set does not fit
  // them (the pass then takes every line byte by byte).
  const CNibbleSet& codeNibbles() const { return codeNibbles_; }
  const CNibbleSet& openNibbles() const { return openNibbles_; }
  bool nibbles() const { return nibbles_; }
  // Whether '#' first on a line makes a directive the line's bytes alone
  // can tell (a '#' that opens nothing).
  bool plainDirectives() const { return language_.directives && !codeSpecial_['#']; }
  // Whether lines in `state` must each be looked at: a heredoc ends at a
  // line that begins with its word, whatever its bytes.
  bool LinesAllSpecial(const CLexState& state) const {
    return state.mode == CLexState::kString &&
           language_.strings[state.form].kind == FormKind::kHeredoc;
  }

 private:
  bool MatchBlockOpen(const unsigned char* s, std::size_t n, std::size_t j, CLexState& state,
                      std::size_t* length) const;
  bool MatchLineComment(const unsigned char* s, std::size_t n, std::size_t j,
                        std::size_t* length) const;
  bool MatchStringOpen(const unsigned char* s, std::size_t n, std::size_t j, CLexState& state,
                       std::string* heredoc, std::uint8_t* heredocForm, std::size_t* length) const;
  // Fills codeBreaks_ and blockBreaks_ from the table entry.
  void FindBreaks();
  template <class Scan>
  void ClassifyLineWith(const Scan& scan, const unsigned char* s, std::size_t n, CLexState& state,
                        CLineStats& stats) const;
  std::size_t MatchClose(const CForm& form, const CLexState& state, const unsigned char* s,
                         std::size_t n, std::size_t j) const;

  const CLanguage& language_;
  std::array<bool, 256> codeSpecial_{};
  std::array<bool, 256> openSpecial_{};
  std::vector<std::string> lineComments_;
  CBreaks codeBreaks_;
  CBreaks blockBreaks_;
  CNibbleSet codeNibbles_;
  CNibbleSet openNibbles_;
  bool nibbles_ = false;
};

// The bytes that count neither as code nor as comment under /type: the
// classifier's decoration bytes and every white-space byte, the tab among
// them.
inline constexpr std::array<bool, 256> kIsLexDecoration = [] {
  std::array<bool, 256> table = kIsDecoration;
  for (unsigned char c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D}) table[c] = true;
  return table;
}();

// Returns the lexer of `language`, made once for the whole run.
const CLexer& LexerOf(const CLanguage& language);
