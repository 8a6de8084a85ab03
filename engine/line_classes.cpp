// The class of each line of a file: the reader's text-mode line cut and the
// classifier's rules, line by line.
#include "engine/line_classes.h"

#include <cstring>

#include "engine/classify_line.h"
#include "engine/language/count_typed.h"
#include "engine/language/lex_lines.h"
#include "engine/scan_lines.h"

namespace {

// The class of the one line that took `before` to `after`.
LineClass ClassOfLine(const CLineStats& before, const CLineStats& after) {
  if (after.codeLines != before.codeLines)
    return after.directiveLines != before.directiveLines ? LineClass::kDirective : LineClass::kCode;
  if (after.commentLines != before.commentLines) return LineClass::kComment;
  if (after.emptyCommentLines != before.emptyCommentLines) return LineClass::kEmptyComment;
  return LineClass::kEmpty;
}

}  // namespace

void ClassifyLines(const char* data, std::size_t size, std::vector<LineClass>* classes,
                   const CLexer* lexer) {
  classes->clear();
  const char* const end = data + size;
  int inBlockComment = 0;
  CLexState lexState;
  // The classifier adds each line to a statistics record; the counter that
  // moved tells the line's class, so the class is the counter's by its own
  // code, not by a copy of its rules.
  CLineStats stats;
  const char* start = data;
  if (lexer) {
    start += Utf8ByteOrderMarkLength(start, size);
    const std::size_t interpreter = CountInterpreterLine(
        start, static_cast<std::size_t>(end - start), lexer->language(), stats);
    if (interpreter != 0) classes->push_back(LineClass::kCode);
    start += interpreter;
  }
  for (const char* line = start; line != end;) {
    const auto* lf = static_cast<const char*>(std::memchr(line, '\n', end - line));
    const char* lineEnd = lf ? lf : end;
    // A 0x1A ends the input wherever it stands on the line, after a NUL too;
    // at the line's start it leaves the line before as the last one.
    const auto* eot = static_cast<const char*>(std::memchr(line, kEndOfText, lineEnd - line));
    if (eot == line) break;
    const char* textEnd = eot ? eot : lineEnd;
    if (const void* nul = std::memchr(line, '\0', textEnd - line))
      textEnd = static_cast<const char*>(nul);
    const CLineStats before = stats;
    if (lexer)
      LexUntrimmedLine(*lexer, line, textEnd, end, lexState, stats);
    else
      ClassifyUntrimmedLine(line, textEnd, end, inBlockComment, stats);
    classes->push_back(ClassOfLine(before, stats));
    if (eot || !lf) break;
    line = lf + 1;
  }
}

void AddLineOfClass(LineClass lineClass, CLineStats& stats) {
  stats.lines += 1;
  switch (lineClass) {
    case LineClass::kDirective:
      stats.directiveLines += 1;
      [[fallthrough]];
    case LineClass::kCode:
      stats.codeLines += 1;
      break;
    case LineClass::kComment:
      stats.commentLines += 1;
      break;
    case LineClass::kEmptyComment:
      stats.emptyCommentLines += 1;
      break;
    case LineClass::kEmpty:
      stats.emptyLines += 1;
      break;
  }
}
