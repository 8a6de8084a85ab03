// One /exclude pattern: .gitignore syntax without negation, compiled once and
// matched in time bounded by the product of the pattern's and the path's lengths.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// How patterns and paths compare on a system.
struct CPatternRules {
  bool ignoreCase = false;          // ASCII letters match in either case
  bool backslashSeparates = false;  // "\" is a separator like "/", and escapes nothing
};

// The rules of the system the program runs on.
inline constexpr CPatternRules kSystemPatternRules{platform::kNamesIgnoreCase,
                                                   platform::kBackslashSeparates};

enum class PatternError {
  kNone,
  kEmpty,              // nothing to match, or only "/"
  kNegation,           // a leading "!"
  kUnterminatedClass,  // "[" without its "]"
  kUnknownClass,       // "[[:name:]]" with a name that is no character class
  kTrailingBackslash,  // a "\" with nothing after it to escape
};

// Returns why a pattern was refused, as a phrase for a message.
const char* DescribePatternError(PatternError error);

class CExcludePattern {
 public:
  // Compiles `text`; returns false and sets `*error` when it is no pattern.
  bool Compile(std::string_view text, const CPatternRules& rules, PatternError* error);

  // Returns true when the pattern matches the entry at `path`: relative to
  // the root, "/" between components, its name starting at `nameOffset`, with
  // `depth` separators in it.
  bool Matches(std::string_view path, std::size_t nameOffset, std::size_t depth,
               bool isDirectory) const;
  // Returns true when the pattern is matched against the whole path from
  // the root, not the name alone: it holds a "/" before its end.
  bool matchesWholePath() const { return wholePath_; }

 private:
  enum class TokenKind : std::uint8_t {
    kByte,     // one byte of a set: a literal, "?" or "[...]"
    kStar,     // "*": any bytes within one component
    kAnyStar,  // a trailing "**", or one before "\/": any bytes, separators included
    kDirStar,  // "**/": nothing, or whole components each with its "/"
  };
  struct Token {
    TokenKind kind;
    std::uint8_t literal;  // the byte of a literal kByte, else 0
    bool isLiteral;        // a kByte that matches one byte only
    std::size_t set;       // for kByte, the index into sets_
  };
  using ByteSet = std::bitset<256>;

  bool Parse(std::string_view text, PatternError* error);
  bool ParseClass(std::string_view text, std::size_t* i, PatternError* error);
  void AddSet(ByteSet set, bool isLiteral, std::uint8_t literal);
  void AddLiteral(std::uint8_t byte);
  void AddStar(TokenKind kind);
  void BuildQuickTests();
  void BuildAutomaton();
  bool MatchesText(std::string_view text) const;
  bool RunAutomaton(std::string_view text) const;
  void Close(std::uint64_t* state) const;
  bool EqualBytes(std::string_view text, const std::string& literal) const;
  bool Contains(std::string_view text, const std::string& literal) const;

  CPatternRules rules_;
  bool mustBeDirectory_ = false;
  bool wholePath_ = false;  // matched against the whole path, not the name
  std::vector<Token> tokens_;
  std::vector<ByteSet> sets_;

  // Quick tests that settle most names without the automaton.
  std::string prefix_;         // the literal bytes the text must start with
  std::string suffix_;         // and end with (after the prefix)
  std::string infix_;          // the longest literal run between them
  std::size_t minLength_ = 0;  // bytes the text needs at least
  bool fixedLength_ = false;   // no star: exactly minLength_ bytes
  bool fixedDepth_ = false;    // no "**": exactly depth_ separators
  std::size_t depth_ = 0;
  // What stands between the prefix and the suffix: nothing, one star, one
  // trailing "**", or tokens that only the automaton can judge.
  enum class Middle : std::uint8_t { kNone, kStar, kAnyStar, kOther } middle_ = Middle::kOther;

  // The automaton: bit i of a state set means "tokens before i matched".
  std::size_t words_ = 0;                // 64-bit words per state set
  std::vector<std::uint64_t> advance_;   // per byte: tokens that take it and move on
  std::vector<std::uint64_t> stayAny_;   // tokens that take any byte and stay
  std::vector<std::uint64_t> stayName_;  // tokens that take a byte other than "/" and stay
  std::vector<std::uint64_t> empty_;     // tokens that may match nothing
  std::vector<std::uint64_t> dirStar_;   // the "**/" tokens
};
