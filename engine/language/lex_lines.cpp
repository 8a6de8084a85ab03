// The plain pass over a read buffer's lines for a language of /type.
#include "engine/language/lex_lines.h"

#include "engine/scan_lines.h"

void LexUntrimmedLine(const CLexer& lexer, const char* begin, const char* end, const char* readable,
                      CLexState& state, CLineStats& stats) {
  // Position 0 for the lexer is the first byte left after trimming, so an indented '#' still
  // begins a directive.
  TrimWhiteSpace(begin, end, readable);
  lexer.ClassifyLine(begin, static_cast<std::size_t>(end - begin), state, stats);
}

const char* LexLinesPlain(const CLexer& lexer, const char* begin, const char* end, CLexState& state,
                          CLineStats& stats) {
  return LexLinesPlainFrom(lexer, begin, begin, end, state, stats);
}

// For "ab\ncd" this lexes "ab" and returns the address of 'c', with `state` as "ab" left it.
const char* LexLinesPlainFrom(const CLexer& lexer, const char* begin, const char* from,
                              const char* end, CLexState& state, CLineStats& stats) {
  // Not `from`: the bytes the search skips still belong to the first line.
  const char* line = begin;
  for (const char* p = from; p != end; ++p) {
    // The line cut short here stays unlexed and uncounted; its start is returned.
    if (*p == '\0' || *p == kEndOfText) break;
    if (*p == '\n') {
      LexUntrimmedLine(lexer, line, p, end, state, stats);
      line = p + 1;
    }
  }
  return line;
}
