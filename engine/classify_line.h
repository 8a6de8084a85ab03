// The line classifier: sorts one trimmed line into code, comment, empty
// comment or empty line, and marks directive lines.
#pragma once

#include <cstddef>

#include "engine/line_stats.h"

// The bytes that count neither as code nor as comment wherever they stand.
inline constexpr unsigned char kDecorationChars[] = {
    0x20, '/', '|', '!', '\\', '*', '.', '_', '-', '~', '^',
    '+',  ':', '=', '@', '#',  0xA7, '$', '%', 0xB0, '<', '>'};

// Classifies the `length` bytes at `line` (trimmed, no NUL) into `stats`,
// reading and updating the file's block-comment state `inBlockComment`.
void ClassifyLine(const char* line, std::size_t length, int& inBlockComment, CLineStats& stats);
