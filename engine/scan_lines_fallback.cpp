// The pass over a read buffer's lines where the build has no SIMD library
// (the 32-bit Windows program): the plain pass is the only one.
#include "engine/language/lex_lines.h"
#include "engine/scan_lines.h"

const char* ScanLines(const char* begin, const char* end, int& inBlockComment, CLineStats& stats) {
  return ScanLinesPlain(begin, end, inBlockComment, stats);
}

std::vector<std::string> ScanLinesTargets() { return {"plain"}; }

bool SetScanLinesTarget(const std::string& name) { return name.empty() || name == "plain"; }

std::string ScanLinesTarget() { return "plain"; }

const char* LexLines(const CLexer& lexer, const char* begin, const char* end, CLexState& state,
                     CLineStats& stats) {
  return LexLinesPlain(lexer, begin, end, state, stats);
}
