// What the fuzz targets share: reporting a broken invariant as a crash that
// libFuzzer keeps, with the counts that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "engine/line_stats.h"

// Prints `what` and aborts, so the input is saved as a finding.
[[noreturn]] inline void FuzzFail(const char* target, const char* what) {
  std::fprintf(stderr, "%s: %s\n", target, what);
  std::abort();
}

// Prints the counts of `s` under `label`.
inline void DumpStats(const char* label, const CLineStats& s) {
  std::fprintf(stderr,
               "%s: lines %lld code %lld comment %lld emptyComment %lld empty %lld directive %lld "
               "characters %lld\n",
               label, static_cast<long long>(s.lines), static_cast<long long>(s.codeLines),
               static_cast<long long>(s.commentLines), static_cast<long long>(s.emptyCommentLines),
               static_cast<long long>(s.emptyLines), static_cast<long long>(s.directiveLines),
               static_cast<long long>(s.characters));
}

// Aborts unless the four classes add up to `lines` and the directive lines
// are among the code lines.
inline void CheckClassSums(const char* target, const CLineStats& s) {
  if (s.lines != s.codeLines + s.commentLines + s.emptyCommentLines + s.emptyLines)
    FuzzFail(target, "lines is not the sum of the four classes");
  if (s.directiveLines < 0 || s.directiveLines > s.codeLines)
    FuzzFail(target, "directive lines outside [0, code lines]");
  if (s.lines < 0 || s.codeLines < 0 || s.commentLines < 0 || s.emptyCommentLines < 0 ||
      s.emptyLines < 0)
    FuzzFail(target, "a negative count");
  if (s.files != 0 || s.bytes != 0) FuzzFail(target, "files or bytes were touched");
}
