// The table-driven lexer: one line at a time, from one state to the next.
#include "engine/language/lexer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

inline bool AnyCounted(const unsigned char* s, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (!kIsLexDecoration[s[i]]) return true;
  return false;
}

inline bool IsIdentifierByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the text `text` stands at `s + j`, within the `n` bytes of the line.
inline bool TextAt(const unsigned char* s, std::size_t n, std::size_t j, const char* text,
                   std::size_t* length) {
  // Most bytes a marker could start with start none.
  if (j >= n || s[j] != static_cast<unsigned char>(text[0])) return false;
  std::size_t size = 1;
  for (; text[size]; ++size)
    if (j + size >= n || s[j + size] != static_cast<unsigned char>(text[size])) return false;
  *length = size;
  return true;
}

// Whether the identifier that ends right before `s + end` is one of the
// blank-separated `words`.
bool WordBeforeIs(const unsigned char* s, std::size_t end, const char* words) {
  std::size_t start = end;
  while (start > 0 && IsIdentifierByte(s[start - 1])) --start;
  if (start == end) return false;
  bool found = false;
  ForEachWord(words, [&](const char* word, std::size_t size) {
    found = found || (size == end - start && std::memcmp(word, s + start, size) == 0);
  });
  return found;
}

// The number of bytes of the character that starts with `c` (UTF-8).
inline std::size_t CharacterLength(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// The '=' between the brackets of a long bracket that opens at `s + j` with
// `[`, and its length up to the second '['; false when it is none.
bool LongBracketAt(const unsigned char* s, std::size_t n, std::size_t j, std::uint32_t* level,
                   std::size_t* length) {
  std::size_t k = j;
  if (k >= n || s[k] != '[') return false;
  ++k;
  std::uint32_t equals = 0;
  while (k < n && s[k] == '=') ++k, ++equals;
  if (k >= n || s[k] != '[') return false;
  *level = equals;
  *length = k + 1 - j;
  return true;
}

// Returns `state` to code; the delimiter keeps its buffer for the next one.
inline void ToCode(CLexState& state) {
  state.mode = CLexState::kCode;
  state.form = 0;
  state.depth = 0;
  state.delimiter.clear();
}

}  // namespace

CLexer::CLexer(const CLanguage& language) : language_(language) {
  auto first = [](const char* text) { return static_cast<unsigned char>(text[0]); };
  ForEachWord(language.lineComments, [&](const char* word, std::size_t size) {
    codeSpecial_[first(word)] = true;
    lineComments_.emplace_back(word, size);
  });
  for (const CForm& block : language.blocks) {
    if (block.kind == FormKind::kNone || !block.open) continue;
    codeSpecial_[first(block.open)] = true;
    openSpecial_[first(block.close)] = true;
    if (block.nests) openSpecial_[first(block.open)] = true;
  }
  for (const CForm& form : language.strings) {
    if (form.kind == FormKind::kNone || !form.open) continue;
    codeSpecial_[first(form.open)] = true;
    // An escape matters inside every string, which the bytes of code and
    // these are looked at for.
    if (form.escape) openSpecial_[static_cast<unsigned char>(form.escape)] = true;
    if (!form.multiline) continue;
    switch (form.kind) {
      case FormKind::kCppRaw:
        openSpecial_[')'] = true;
        break;
      case FormKind::kLongBracket:
        openSpecial_[']'] = true;
        break;
      case FormKind::kHeredoc:
        break;  // its lines are all looked at
      default:
        openSpecial_[first(form.close)] = true;
    }
  }
  FindBreaks();
  nibbles_ = MakeNibbleSet(codeSpecial_, &codeNibbles_) &&
             MakeNibbleSet(openSpecial_, &openNibbles_) &&
             MakeNibbleSet(codeBreaks_.bytes, &codeBreaks_.nibbles) &&
             MakeNibbleSet(blockBreaks_.bytes, &blockBreaks_.nibbles);
}

bool CLexer::OpensLineComment(const char* line, std::size_t length, std::size_t at,
                              std::size_t* marker) const {
  const auto* s = reinterpret_cast<const unsigned char*>(line);
  CLexState unused;
  std::size_t size = 0;
  return !MatchBlockOpen(s, length, at, unused, &size) && MatchLineComment(s, length, at, marker);
}

void CLexer::CBreaks::Keep(const std::vector<CPair>& found) {
  for (const CPair& pair : found) {
    if (bytes[pair.first]) continue;
    bool known = false;
    for (const CPair& kept : pairs)
      known = known || (kept.first == pair.first && kept.second == pair.second);
    if (known) continue;
    if (pairs.size() == kMaxPairs)
      bytes[pair.first] = true;
    else
      pairs.push_back(pair);
  }
  std::erase_if(pairs, [&](const CPair& pair) { return bytes[pair.first]; });
}

void CLexer::FindBreaks() {
  std::vector<CPair> pairs;
  std::array<bool, 256>* singles = &codeBreaks_.bytes;
  auto byte = [](char c) { return static_cast<unsigned char>(c); };
  // A marker of two bytes or more is found by its first two.
  auto opens = [&](const char* text, std::size_t size) {
    if (size == 1)
      (*singles)[byte(text[0])] = true;
    else
      pairs.push_back({byte(text[0]), byte(text[1])});
  };
  // A form that a prefix opens is found by the prefix's last byte and what
  // follows it.
  auto prefixed = [&](const char* prefixes, unsigned char next) {
    ForEachWord(prefixes, [&](const char* word, std::size_t size) {
      pairs.push_back({byte(word[size - 1]), next});
    });
  };
  ForEachWord(language_.lineComments, opens);
  for (const CForm& block : language_.blocks) {
    if (!block.open) break;
    opens(block.open, std::strlen(block.open));
  }
  for (const CForm& form : language_.strings) {
    if (!form.open) break;
    if (!form.multiline) continue;  // ends with its line: a code line all the same
    switch (form.kind) {
      case FormKind::kLongBracket:
        pairs.push_back({'[', '['});
        pairs.push_back({'[', '='});
        break;
      case FormKind::kHashRaw:
        if (form.prefixes) {
          prefixed(form.prefixes, '"');
          prefixed(form.prefixes, '#');
        } else {
          pairs.push_back({'#', '"'});
        }
        break;
      case FormKind::kCppRaw:
        prefixed(form.prefixes, '"');
        break;
      case FormKind::kQuoteRun:
        pairs.push_back({'"', '"'});
        break;
      default:
        if (form.prefixes)
          prefixed(form.prefixes, byte(form.open[0]));
        else
          opens(form.open, std::strlen(form.open));
    }
  }
  codeBreaks_.Keep(pairs);
  // Inside a block comment: its close, and its open where they nest; a
  // long bracket's close is "]]" or "]=".
  pairs.clear();
  singles = &blockBreaks_.bytes;
  for (const CForm& block : language_.blocks) {
    if (!block.open) break;
    if (block.kind == FormKind::kLongBracket) {
      pairs.push_back({']', ']'});
      pairs.push_back({']', '='});
    } else {
      opens(block.close, std::strlen(block.close));
    }
    if (block.nests) opens(block.open, std::strlen(block.open));
  }
  blockBreaks_.Keep(pairs);
}

bool CLexer::MatchBlockOpen(const unsigned char* s, std::size_t n, std::size_t j, CLexState& state,
                            std::size_t* length) const {
  for (std::size_t b = 0; b < std::size(language_.blocks); ++b) {
    const CForm& block = language_.blocks[b];
    if (block.kind == FormKind::kNone || !block.open) break;
    if (block.lineStart && j != 0) continue;
    std::size_t size = 0;
    if (!TextAt(s, n, j, block.open, &size)) continue;
    std::uint32_t level = 1;
    if (block.kind == FormKind::kLongBracket) {
      // The open's last byte is the first bracket.
      std::size_t bracket = 0;
      if (!LongBracketAt(s, n, j + size - 1, &level, &bracket)) continue;
      size += bracket - 1;
    }
    state.mode = CLexState::kBlockComment;
    state.form = static_cast<std::uint8_t>(b);
    state.depth = level;
    *length = size;
    return true;
  }
  return false;
}

bool CLexer::MatchLineComment(const unsigned char* s, std::size_t n, std::size_t j,
                              std::size_t* length) const {
  for (const std::string& marker : lineComments_)
    if (TextAt(s, n, j, marker.c_str(), length)) return true;
  return false;
}

bool CLexer::MatchStringOpen(const unsigned char* s, std::size_t n, std::size_t j, CLexState& state,
                             std::string* heredoc, std::uint8_t* heredocForm,
                             std::size_t* length) const {
  for (std::size_t f = 0; f < std::size(language_.strings); ++f) {
    const CForm& form = language_.strings[f];
    if (form.kind == FormKind::kNone || !form.open) break;
    std::size_t size = 0;
    if (!TextAt(s, n, j, form.open, &size)) continue;
    std::uint32_t depth = 0;
    const char* delimiter = nullptr;  // of a C++ raw string: its ")delimiter"
    std::size_t delimiterSize = 0;
    switch (form.kind) {
      case FormKind::kHashRaw: {
        std::size_t hashes = 0;
        while (j > hashes && s[j - hashes - 1] == '#') ++hashes;
        if (form.prefixes ? !WordBeforeIs(s, j - hashes, form.prefixes)
                          : (hashes == 0 || (j > hashes && IsIdentifierByte(s[j - hashes - 1]))))
          continue;
        depth = static_cast<std::uint32_t>(hashes);
        break;
      }
      case FormKind::kCppRaw: {
        if (!WordBeforeIs(s, j, form.prefixes)) continue;
        // R"delimiter( : at most 16 bytes, none of them blank, '(' or '\'.
        std::size_t k = j + 1;
        while (k < n && k - j <= 17 && s[k] != '(' && s[k] != ' ' && s[k] != '\\' && s[k] != ')' &&
               s[k] != '"')
          ++k;
        if (k >= n || s[k] != '(' || k - j > 17) continue;
        delimiter = reinterpret_cast<const char*>(s + j + 1);
        delimiterSize = k - j - 1;
        size = k + 1 - j;
        break;
      }
      case FormKind::kQuoteRun: {
        std::size_t k = j;
        while (k < n && s[k] == '"') ++k;
        depth = static_cast<std::uint32_t>(k - j);
        size = k - j;
        break;
      }
      case FormKind::kLongBracket: {
        std::size_t bracket = 0;
        if (!LongBracketAt(s, n, j, &depth, &bracket)) continue;
        size = bracket;
        break;
      }
      case FormKind::kCharacter: {
        // A whole literal on this line, or the quote opens nothing.
        std::size_t k = j + 1;
        if (k < n && form.escape && s[k] == static_cast<unsigned char>(form.escape)) {
          k += 2;
          while (k < n && k - j <= 12 && s[k] != '\'') ++k;
        } else {
          for (unsigned c = 0; c < form.maxLength && k < n && s[k] != '\''; ++c)
            k += CharacterLength(s[k]);
        }
        if (k >= n || k == j + 1 || s[k] != '\'') continue;
        *length = k + 1 - j;
        state.mode = CLexState::kCode;
        return true;
      }
      case FormKind::kHeredoc: {
        std::size_t k = j + size;
        if (k < n && (s[k] == '-' || s[k] == '~') && form.open[size - 1] == '<') ++k;
        if (form.blankBeforeWord)
          while (k < n && (s[k] == ' ' || s[k] == '\t')) ++k;
        unsigned char quote = 0;
        if (k < n && (s[k] == '\'' || s[k] == '"')) quote = s[k++];
        const std::size_t word = k;
        if (k >= n || !(IsIdentifierByte(s[k]) && !(s[k] >= '0' && s[k] <= '9'))) continue;
        while (k < n && IsIdentifierByte(s[k])) ++k;
        heredoc->assign(reinterpret_cast<const char*>(s + word), k - word);
        if (quote) {
          if (k >= n || s[k] != quote) continue;
          ++k;
        }
        *heredocForm = static_cast<std::uint8_t>(f);
        *length = k - j;
        return true;  // its text starts on the next line
      }
      default:
        if (form.prefixes && !WordBeforeIs(s, j, form.prefixes)) continue;
        break;
    }
    // A string that begins its line, after no more than a prefix of letters
    // such as Python's r""", is a documentation string.
    const bool beginsLine = j <= 2 && std::all_of(s, s + j, [](unsigned char c) {
                              return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                            });
    state.mode = form.docString && beginsLine ? CLexState::kDocString : CLexState::kString;
    state.form = static_cast<std::uint8_t>(f);
    state.depth = depth;
    if (delimiter) {
      state.delimiter.assign(")");
      state.delimiter.append(delimiter, delimiterSize);
      state.delimiter.push_back('"');
    }
    *length = size;
    return true;
  }
  return false;
}

// Returns the length of the close of `form` at `s + j`, 0 when none is there.
std::size_t CLexer::MatchClose(const CForm& form, const CLexState& state, const unsigned char* s,
                               std::size_t n, std::size_t j) const {
  std::size_t size = 0;
  switch (form.kind) {
    case FormKind::kCppRaw:
      return TextAt(s, n, j, state.delimiter.c_str(), &size) ? size : 0;
    case FormKind::kHashRaw: {
      if (s[j] != '"') return 0;
      std::size_t k = j + 1;
      while (k < n && k - j - 1 < state.depth && s[k] == '#') ++k;
      return k - j - 1 == state.depth ? k - j : 0;
    }
    case FormKind::kQuoteRun: {
      std::size_t k = j;
      while (k < n && s[k] == '"') ++k;
      return k - j >= state.depth ? k - j : 0;
    }
    case FormKind::kLongBracket: {
      if (s[j] != ']') return 0;
      std::size_t k = j + 1;
      std::uint32_t equals = 0;
      while (k < n && s[k] == '=') ++k, ++equals;
      return k < n && s[k] == ']' && equals == state.depth ? k + 1 - j : 0;
    }
    default:
      return TextAt(s, n, j, form.close, &size) ? size : 0;
  }
}

namespace {

// Finds the bytes of a line that matter by the lexer's tables, byte by byte.
struct CByteScan {
  const unsigned char* s;
  const std::array<bool, 256>& code;
  const std::array<bool, 256>& open;

  std::size_t NextCode(std::size_t i, std::size_t n) const {
    while (i < n && !code[s[i]]) ++i;
    return i;
  }
  std::size_t NextOpen(std::size_t i, std::size_t n) const {
    while (i < n && !open[s[i]]) ++i;
    return i;
  }
  std::size_t NextString(std::size_t i, std::size_t n) const {
    while (i < n && !code[s[i]] && !open[s[i]]) ++i;
    return i;
  }
  bool Counted(std::size_t i, std::size_t j) const { return AnyCounted(s, i, j); }
};

// Finds them in the masks the SIMD pass has made of the windows a line
// stands in: bit k of word w stands for byte 64 w + k from the start of the
// first window, where the line's text starts `offset` bytes in.
struct CMaskScan {
  const CLineMasks& masks;
  std::size_t offset;

  // The first bit of `bits` at or after position `i` of the text, or `n`.
  std::size_t Lowest(const std::uint64_t* bits, std::size_t i, std::size_t n) const {
    const std::size_t at = i + offset;
    for (std::size_t word = at / 64; word < masks.words; ++word) {
      std::uint64_t found = bits[word];
      if (word == at / 64) found &= ~std::uint64_t{0} << (at % 64);
      if (found != 0)
        return std::min(word * 64 + static_cast<std::size_t>(__builtin_ctzll(found)) - offset, n);
    }
    return n;
  }
  std::size_t NextCode(std::size_t i, std::size_t n) const { return Lowest(masks.code, i, n); }
  std::size_t NextOpen(std::size_t i, std::size_t n) const { return Lowest(masks.open, i, n); }
  std::size_t NextString(std::size_t i, std::size_t n) const {
    return std::min(NextCode(i, n), NextOpen(i, n));
  }
  bool Counted(std::size_t i, std::size_t j) const { return Lowest(masks.counted, i, j) < j; }
};

}  // namespace

template <class Scan>
void CLexer::ClassifyLineWith(const Scan& scan, const unsigned char* s, std::size_t n,
                              CLexState& state, CLineStats& stats) const {
  stats.lines += 1;
  stats.characters += static_cast<std::int64_t>(n);
  const bool startedInComment =
      state.mode == CLexState::kBlockComment || state.mode == CLexState::kDocString;
  const bool directive =
      language_.directives && state.mode == CLexState::kCode && n > 0 && s[0] == '#';
  bool code = false;
  bool comment = false;
  bool marker = false;  // a comment marker stands on the line
  std::string heredoc;  // the word of a heredoc the line opens
  std::uint8_t heredocForm = 0;
  std::size_t i = 0;

  if (LinesAllSpecial(state)) {
    // A heredoc's text is code up to the line that begins with its word,
    // which ends it.
    const std::string& word = state.delimiter;
    const std::size_t size = word.size();
    if (n >= size && std::memcmp(s, word.data(), size) == 0 &&
        (n == size || !IsIdentifierByte(s[size]))) {
      ToCode(state);
      code = scan.Counted(0, size);
      i = size;
    } else {
      code = scan.Counted(0, n);
      i = n;
    }
  }

  while (i < n) {
    switch (state.mode) {
      case CLexState::kCode: {
        const std::size_t j = scan.NextCode(i, n);
        code = code || scan.Counted(i, j);
        if (j == n) {
          i = n;
          break;
        }
        std::size_t length = 0;
        if (MatchBlockOpen(s, n, j, state, &length)) {
          marker = true;
          i = j + length;
        } else if (MatchLineComment(s, n, j, &length)) {
          marker = true;
          comment = comment || scan.Counted(j + length, n);
          i = n;
        } else if (MatchStringOpen(s, n, j, state, &heredoc, &heredocForm, &length)) {
          // A string's quotes are code; a documentation string's are markers,
          // and so is its prefix.
          if (state.mode == CLexState::kDocString) {
            marker = true;
            code = false;
          } else
            code = code || scan.Counted(j, j + length);
          i = j + length;
        } else {
          code = code || !kIsLexDecoration[s[j]];
          i = j + 1;
        }
        break;
      }
      case CLexState::kBlockComment: {
        const CForm& block = language_.blocks[state.form];
        std::size_t j = i;
        std::size_t closeLength = 0;
        std::size_t openLength = 0;
        if (block.lineStart) {
          // Such a comment ends only at a line that begins with its close.
          if (i != 0 || (closeLength = MatchClose(block, state, s, n, 0)) == 0) j = n;
        } else {
          for (; (j = scan.NextOpen(j, n)) < n; ++j) {
            if ((closeLength = MatchClose(block, state, s, n, j)) != 0) break;
            if (block.nests && TextAt(s, n, j, block.open, &openLength)) break;
          }
        }
        comment = comment || scan.Counted(i, j);
        if (j == n) {
          i = n;
          break;
        }
        if (closeLength != 0) {
          // What follows a line-start close (Perl's =cut) is still part of
          // the comment.
          if (block.lineStart) comment = comment || scan.Counted(j + closeLength, n);
          i = block.lineStart ? n : j + closeLength;
          // A long bracket's level is no nesting.
          if (block.kind == FormKind::kLongBracket || --state.depth == 0) ToCode(state);
        } else {
          ++state.depth;
          i = j + openLength;
        }
        break;
      }
      case CLexState::kString:
      case CLexState::kDocString: {
        const CForm& form = language_.strings[state.form];
        const bool doc = state.mode == CLexState::kDocString;
        const auto escape = static_cast<unsigned char>(form.escape);
        std::size_t j = i;
        std::size_t closeLength = 0;
        // Only a byte that may end a string or escape matters; a string of
        // one line has its close among the bytes of code.
        while ((j = scan.NextString(j, n)) < n) {
          if (form.escape && s[j] == escape) {
            j += 2;
            continue;
          }
          if ((closeLength = MatchClose(form, state, s, n, j)) != 0) {
            // A doubled close stands for itself.
            if (form.doubled && j + closeLength < n &&
                MatchClose(form, state, s, n, j + closeLength) != 0) {
              j += 2 * closeLength;
              closeLength = 0;
              continue;
            }
            break;
          }
          ++j;
        }
        j = std::min(j, n);
        if (doc)
          comment = comment || scan.Counted(i, j);
        else
          code = code || scan.Counted(i, j);
        if (closeLength == 0) {
          i = n;
          break;
        }
        if (!doc) code = code || scan.Counted(j, j + closeLength);
        ToCode(state);
        i = j + closeLength;
        break;
      }
    }
  }
  // A string of one line ends with it; a heredoc's text starts after it.
  if (state.mode == CLexState::kString && !language_.strings[state.form].multiline) ToCode(state);
  if (!heredoc.empty() && state.mode == CLexState::kCode) {
    state.mode = CLexState::kString;
    state.form = heredocForm;
    state.delimiter = std::move(heredoc);
  }

  const bool inCommentAtEnd =
      state.mode == CLexState::kBlockComment || state.mode == CLexState::kDocString;
  if (code) {
    stats.codeLines += 1;
    if (directive) stats.directiveLines += 1;
  } else if (comment) {
    stats.commentLines += 1;
  } else if (marker || inCommentAtEnd || startedInComment) {
    stats.emptyCommentLines += 1;
  } else {
    stats.emptyLines += 1;
  }
}

void CLexer::ClassifyLine(const char* line, std::size_t n, CLexState& state,
                          CLineStats& stats) const {
  const auto* s = reinterpret_cast<const unsigned char*>(line);
  ClassifyLineWith(CByteScan{s, codeSpecial_, openSpecial_}, s, n, state, stats);
}

void CLexer::ClassifyMaskedLine(const char* line, std::size_t n, const CLineMasks& masks,
                                std::size_t offset, CLexState& state, CLineStats& stats) const {
  ClassifyLineWith(CMaskScan{masks, offset}, reinterpret_cast<const unsigned char*>(line), n, state,
                   stats);
}

const CLexer& LexerOf(const CLanguage& language) {
  // One for each entry of the table, made on first use by any thread.
  static const std::vector<CLexer> lexers = [] {
    std::vector<CLexer> made;
    for (const CLanguage& entry : LanguageTable()) made.emplace_back(entry);
    return made;
  }();
  return lexers[static_cast<std::size_t>(&language - LanguageTable().data())];
}
