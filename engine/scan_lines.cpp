// The plain pass over a read buffer's lines.
#include "engine/scan_lines.h"

#include "engine/classify_line.h"

const char* ScanLinesPlain(const char* begin, const char* end, int& inBlockComment,
                           CLineStats& stats) {
  return ScanLinesPlainFrom(begin, begin, end, inBlockComment, stats);
}

const char* ScanLinesPlainFrom(const char* begin, const char* from, const char* end,
                               int& inBlockComment, CLineStats& stats) {
  const char* line = begin;
  for (const char* p = from; p != end; ++p) {
    if (*p == '\0' || *p == kEndOfText) break;
    if (*p == '\n') {
      ClassifyUntrimmedLine(line, p, end, inBlockComment, stats);
      line = p + 1;
    }
  }
  return line;
}
