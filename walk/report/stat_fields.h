// The numbers of a statistics block as the machine formats name them.
#pragma once

#include <cstdint>

#include "engine/line_stats.h"

struct CStatField {
  const char* name;
  std::int64_t (*value)(const CLineStats&);
};

// In the order both documents write them: size, actual size, total lines,
// lines of code (directive lines not among them), directive lines, comment
// lines, empty comment lines, empty lines.
inline constexpr CStatField kStatFields[] = {
    {"bytes", [](const CLineStats& s) { return s.bytes; }},
    {"characters", [](const CLineStats& s) { return s.characters; }},
    {"lines", [](const CLineStats& s) { return s.lines; }},
    {"code", LinesOfCode},
    {"directives", [](const CLineStats& s) { return s.directiveLines; }},
    {"comments", [](const CLineStats& s) { return s.commentLines; }},
    {"emptyComments", [](const CLineStats& s) { return s.emptyCommentLines; }},
    {"empty", [](const CLineStats& s) { return s.emptyLines; }},
};
