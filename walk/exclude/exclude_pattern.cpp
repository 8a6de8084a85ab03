// Compiling and matching one /exclude pattern. The pattern becomes a row of
// tokens, run as a bit-parallel automaton: every token keeps one bit, so no
// pattern, however many stars it holds, makes matching backtrack.
#include "walk/exclude/exclude_pattern.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "util/ascii.h"

namespace {

bool IsUpper(unsigned c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(unsigned c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(unsigned c) { return c >= '0' && c <= '9'; }
bool IsAlpha(unsigned c) { return IsUpper(c) || IsLower(c); }
bool IsAlnum(unsigned c) { return IsAlpha(c) || IsDigit(c); }
bool IsGraph(unsigned c) { return c > 0x20 && c < 0x7f; }

// The character classes of "[[:name:]]", over ASCII as git has them.
struct CharacterClass {
  const char* name;
  bool (*contains)(unsigned c);
};
constexpr CharacterClass kCharacterClasses[] = {
    {"alnum", IsAlnum},
    {"alpha", IsAlpha},
    {"blank", [](unsigned c) { return c == ' ' || c == '\t'; }},
    {"cntrl", [](unsigned c) { return c < 0x20 || c == 0x7f; }},
    {"digit", IsDigit},
    {"graph", IsGraph},
    {"lower", IsLower},
    {"print", [](unsigned c) { return c >= 0x20 && c < 0x7f; }},
    {"punct", [](unsigned c) { return IsGraph(c) && !IsAlnum(c); }},
    {"space", [](unsigned c) { return c == ' ' || (c >= '\t' && c <= '\r'); }},
    {"upper", IsUpper},
    {"xdigit",
     [](unsigned c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }},
};

// State sets of this many words or fewer live on the stack.
constexpr std::size_t kStackWords = 8;

}  // namespace

const char* DescribePatternError(PatternError error) {
  switch (error) {
    case PatternError::kNone:
      return "no error";
    case PatternError::kEmpty:
      return "it has no name to match";
    case PatternError::kNegation:
      return "negation (a leading \"!\") is not supported";
    case PatternError::kUnterminatedClass:
      return "\"[\" is not closed by \"]\"";
    case PatternError::kUnknownClass:
      return "unknown character class";
    case PatternError::kTrailingBackslash:
      return "it ends in a lone backslash";
  }
  return "invalid pattern";
}

bool CExcludePattern::Compile(std::string_view text, const CPatternRules& rules,
                              PatternError* error) {
  *this = CExcludePattern();
  rules_ = rules;
  *error = PatternError::kNone;
  if (!text.empty() && text[0] == '!') {
    *error = PatternError::kNegation;
    return false;
  }
  std::string pattern(text);
  if (rules_.backslashSeparates) std::replace(pattern.begin(), pattern.end(), '\\', '/');
  // As git reads a pattern: one trailing "/" asks for a directory; any other
  // "/" ties the pattern to the root, so it is matched against the whole
  // path, and a leading one says only that.
  if (!pattern.empty() && pattern.back() == '/') {
    pattern.pop_back();
    mustBeDirectory_ = true;
  }
  wholePath_ = pattern.find('/') != std::string::npos;
  if (wholePath_ && pattern[0] == '/') pattern.erase(0, 1);
  if (pattern.empty()) {
    *error = PatternError::kEmpty;
    return false;
  }
  if (!Parse(pattern, error)) return false;
  BuildQuickTests();
  if (middle_ == Middle::kOther) BuildAutomaton();
  return true;
}

bool CExcludePattern::Parse(std::string_view text, PatternError* error) {
  const bool escapes = !rules_.backslashSeparates;
  // git compares the bytes before the first special one on their own and
  // matches only the rest, so stars right after them stand where that rest
  // starts, as at the start of a component.
  const std::size_t literalEnd =
      std::min(text.find_first_of(escapes ? "*?[\\" : "*?["), text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (c == '\\' && escapes) {
      if (++i == text.size()) {
        *error = PatternError::kTrailingBackslash;
        return false;
      }
      AddLiteral(static_cast<std::uint8_t>(text[i]));
    } else if (c == '?') {
      ByteSet any;
      any.set();
      if (wholePath_) any.reset('/');
      AddSet(any, false, 0);
    } else if (c == '[') {
      if (!ParseClass(text, &i, error)) return false;
    } else if (c == '*') {
      std::size_t next = i;
      while (next < text.size() && text[next] == '*') ++next;
      // Two stars or more span components only as a whole component of
      // their own ("**/", "/**/", "/**"); anywhere else they are one star.
      const bool alone =
          wholePath_ && next - i >= 2 && (i == 0 || i == literalEnd || text[i - 1] == '/');
      const bool escapedSlash =
          escapes && next + 1 < text.size() && text[next] == '\\' && text[next + 1] == '/';
      if (alone && (next == text.size() || escapedSlash)) {
        // Before an escaped "/" they span any bytes, as a trailing "**"
        // does, and the "/" must follow: git matches nothing in their place
        // only before a plain "/".
        AddStar(TokenKind::kAnyStar);
        i = next - 1;
      } else if (alone && text[next] == '/') {
        AddStar(TokenKind::kDirStar);
        i = next;
      } else {
        AddStar(TokenKind::kStar);
        i = next - 1;
      }
    } else {
      AddLiteral(c);
    }
  }
  return true;
}

// Reads the class that starts at `*i` ("[") as git does: "!" or "^" first
// negates it, a "]" right after the opening is a member, ranges run between
// two bytes, "[:name:]" adds a named class; `*i` ends on the closing "]".
bool CExcludePattern::ParseClass(std::string_view text, std::size_t* i, PatternError* error) {
  const bool escapes = !rules_.backslashSeparates;
  std::size_t p = *i + 1;
  bool negated = false;
  if (p < text.size() && (text[p] == '!' || text[p] == '^')) {
    negated = true;
    ++p;
  }
  ByteSet set;
  int previous = -1;  // the byte a "-" may start a range from
  for (bool first = true;; first = false, ++p) {
    if (p >= text.size()) {
      *error = PatternError::kUnterminatedClass;
      return false;
    }
    auto c = static_cast<std::uint8_t>(text[p]);
    if (c == ']' && !first) break;
    if (c == '\\' && escapes) {
      if (++p >= text.size()) {
        *error = PatternError::kUnterminatedClass;
        return false;
      }
      c = static_cast<std::uint8_t>(text[p]);
      set.set(c);
      previous = c;
    } else if (c == '-' && previous >= 0 && p + 1 < text.size() && text[p + 1] != ']') {
      auto last = static_cast<std::uint8_t>(text[++p]);
      if (last == '\\' && escapes) {
        if (++p >= text.size()) {
          *error = PatternError::kUnterminatedClass;
          return false;
        }
        last = static_cast<std::uint8_t>(text[p]);
      }
      for (unsigned b = static_cast<unsigned>(previous); b <= last; ++b) set.set(b);
      previous = -1;
    } else if (c == '[' && p + 1 < text.size() && text[p + 1] == ':') {
      const std::size_t close = text.find(']', p + 2);
      if (close == std::string_view::npos) {
        *error = PatternError::kUnterminatedClass;
        return false;
      }
      if (close < p + 3 || text[close - 1] != ':') {
        // No ":]" before the "]": the "[" is a member like any other byte.
        set.set('[');
        previous = '[';
        continue;
      }
      const std::string_view name = text.substr(p + 2, close - 1 - (p + 2));
      const CharacterClass* found = nullptr;
      for (const CharacterClass& cc : kCharacterClasses)
        if (name == cc.name) found = &cc;
      if (found == nullptr) {
        *error = PatternError::kUnknownClass;
        return false;
      }
      for (unsigned b = 0; b < 256; ++b)
        if (found->contains(b)) set.set(b);
      previous = -1;
      p = close;
    } else {
      set.set(c);
      previous = c;
    }
  }
  *i = p;
  if (rules_.ignoreCase) {
    for (unsigned b = 'a'; b <= 'z'; ++b) {
      if (set.test(b) || set.test(b - 32)) {
        set.set(b);
        set.set(b - 32);
      }
    }
  }
  if (negated) set.flip();
  if (wholePath_) set.reset('/');
  AddSet(set, false, 0);
  return true;
}

void CExcludePattern::AddSet(ByteSet set, bool isLiteral, std::uint8_t literal) {
  tokens_.push_back({TokenKind::kByte, literal, isLiteral, sets_.size()});
  sets_.push_back(set);
}

void CExcludePattern::AddLiteral(std::uint8_t byte) {
  ByteSet set;
  set.set(byte);
  if (rules_.ignoreCase && IsAlpha(byte)) {
    byte = AsciiUpper(byte);
    set.set(byte);
    set.set(byte + ('a' - 'A'));
  }
  AddSet(set, true, byte);
}

void CExcludePattern::AddStar(TokenKind kind) {
  // "**/**/" spans what one "**/" spans; folding them keeps rows of them short.
  if (kind == TokenKind::kDirStar && !tokens_.empty() && tokens_.back().kind == kind) return;
  tokens_.push_back({kind, 0, false, 0});
}

void CExcludePattern::BuildQuickTests() {
  std::size_t head = 0;
  while (head < tokens_.size() && tokens_[head].isLiteral)
    prefix_.push_back(static_cast<char>(tokens_[head++].literal));
  std::size_t tail = tokens_.size();
  while (tail > head && tokens_[tail - 1].isLiteral) --tail;
  for (std::size_t t = tail; t < tokens_.size(); ++t)
    suffix_.push_back(static_cast<char>(tokens_[t].literal));
  std::string run;
  for (std::size_t t = head; t < tail; ++t) {
    if (tokens_[t].isLiteral) {
      run.push_back(static_cast<char>(tokens_[t].literal));
      if (run.size() > infix_.size()) infix_ = run;
    } else {
      run.clear();
    }
  }

  fixedLength_ = true;
  fixedDepth_ = wholePath_;
  for (const Token& token : tokens_) {
    if (token.kind == TokenKind::kByte) {
      ++minLength_;
      if (token.isLiteral && token.literal == '/') ++depth_;
    } else {
      fixedLength_ = false;
      if (token.kind != TokenKind::kStar) fixedDepth_ = false;
    }
  }
  if (tail == head) {
    middle_ = Middle::kNone;
  } else if (tail == head + 1 && tokens_[head].kind == TokenKind::kStar) {
    middle_ = Middle::kStar;
  } else if (tail == head + 1 && tokens_[head].kind == TokenKind::kAnyStar) {
    middle_ = Middle::kAnyStar;
  }
}

void CExcludePattern::BuildAutomaton() {
  const std::size_t states = tokens_.size() + 1;
  words_ = (states + 63) / 64;
  advance_.assign(256 * words_, 0);
  stayAny_.assign(words_, 0);
  stayName_.assign(words_, 0);
  empty_.assign(words_, 0);
  dirStar_.assign(words_, 0);
  for (std::size_t t = 0; t < tokens_.size(); ++t) {
    const std::size_t word = t / 64;
    const std::uint64_t bit = std::uint64_t{1} << (t % 64);
    const Token& token = tokens_[t];
    switch (token.kind) {
      case TokenKind::kByte:
        for (unsigned b = 0; b < 256; ++b)
          if (sets_[token.set].test(b)) advance_[b * words_ + word] |= bit;
        break;
      case TokenKind::kStar:
        (wholePath_ ? stayName_ : stayAny_)[word] |= bit;
        empty_[word] |= bit;
        break;
      case TokenKind::kAnyStar:
        stayAny_[word] |= bit;
        empty_[word] |= bit;
        break;
      case TokenKind::kDirStar:
        dirStar_[word] |= bit;
        empty_[word] |= bit;
        break;
    }
  }
}

bool CExcludePattern::Matches(std::string_view path, std::size_t nameOffset, std::size_t depth,
                              bool isDirectory) const {
  if (mustBeDirectory_ && !isDirectory) return false;
  if (!wholePath_) return MatchesText(path.substr(nameOffset));
  if (fixedDepth_ && depth != depth_) return false;
  return MatchesText(path);
}

bool CExcludePattern::EqualBytes(std::string_view text, const std::string& literal) const {
  if (!rules_.ignoreCase) return std::memcmp(text.data(), literal.data(), literal.size()) == 0;
  return EqualPrefixNoCase(text.data(), literal.data(), literal.size());
}

bool CExcludePattern::Contains(std::string_view text, const std::string& literal) const {
  if (!rules_.ignoreCase) return text.find(literal) != std::string_view::npos;
  for (std::size_t at = 0; at + literal.size() <= text.size(); ++at)
    if (EqualBytes(text.substr(at), literal)) return true;
  return false;
}

bool CExcludePattern::MatchesText(std::string_view text) const {
  if (text.size() < minLength_ || (fixedLength_ && text.size() != minLength_)) return false;
  if (!EqualBytes(text, prefix_)) return false;
  if (!EqualBytes(text.substr(text.size() - suffix_.size()), suffix_)) return false;
  const std::string_view middle =
      text.substr(prefix_.size(), text.size() - prefix_.size() - suffix_.size());
  switch (middle_) {
    case Middle::kNone:
      return middle.empty();
    case Middle::kStar:
      return !wholePath_ || middle.find('/') == std::string_view::npos;
    case Middle::kAnyStar:
      return true;
    case Middle::kOther:
      break;
  }
  if (!Contains(middle, infix_)) return false;
  return RunAutomaton(text);
}

// Adds every state reached from `state` through tokens that match nothing.
void CExcludePattern::Close(std::uint64_t* state) const {
  for (bool changed = true; changed;) {
    changed = false;
    std::uint64_t carry = 0;
    for (std::size_t w = 0; w < words_; ++w) {
      const std::uint64_t skip = state[w] & empty_[w];
      const std::uint64_t reached = (skip << 1) | carry;
      carry = skip >> 63;
      if (reached & ~state[w]) {
        state[w] |= reached;
        changed = true;
      }
    }
  }
}

bool CExcludePattern::RunAutomaton(std::string_view text) const {
  // Four state sets: where the tokens stand, the components a "**/" is in
  // the middle of, and both for the next byte.
  std::uint64_t stackWords[4 * kStackWords];
  std::vector<std::uint64_t> heapWords;
  std::uint64_t* state = stackWords;
  if (words_ > kStackWords) {
    heapWords.resize(4 * words_);
    state = heapWords.data();
  }
  std::uint64_t* inside = state + words_;
  std::uint64_t* next = inside + words_;
  std::uint64_t* nextInside = next + words_;
  std::fill(state, state + 2 * words_, 0);
  state[0] = 1;
  Close(state);
  for (const char byte : text) {
    const auto c = static_cast<std::uint8_t>(byte);
    const std::uint64_t* advance = &advance_[c * words_];
    const bool separator = c == '/';
    std::uint64_t carry = 0;
    std::uint64_t live = 0;
    for (std::size_t w = 0; w < words_; ++w) {
      const std::uint64_t moved = state[w] & advance[w];
      const std::uint64_t stay = state[w] & (stayAny_[w] | (separator ? 0 : stayName_[w]));
      // A "**/" takes a component byte by byte; its "/" brings the "**/"
      // back to where it may end or take another component. The component
      // may be empty: after a literal start ("a**/b" on "a/b") git lets
      // "**/" take a lone "/".
      next[w] =
          (moved << 1) | carry | stay | (separator ? inside[w] | (state[w] & dirStar_[w]) : 0);
      nextInside[w] = separator ? 0 : (state[w] | inside[w]) & dirStar_[w];
      carry = moved >> 63;
      live |= next[w] | nextInside[w];
    }
    if (live == 0) return false;
    Close(next);
    std::swap(state, next);
    std::swap(inside, nextInside);
  }
  const std::size_t last = tokens_.size();
  return (state[last / 64] >> (last % 64)) & 1;
}
