// The class of each line of a file, one by one, where the counter only sums
// them: what a change needs to count each added or removed line in its class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/line_stats.h"

class CLexer;

// The one class a counted line falls into (a directive line is a code line
// that the totals also count as a directive).
enum class LineClass : std::uint8_t { kCode, kDirective, kComment, kEmptyComment, kEmpty };

// Stores in `*classes` the class of every line that CountStream counts in the
// `size` bytes at `data`, in order, classified as the counter classifies them
// (text mode: a CR before a line feed is trimmed away, a NUL ends its line's
// counted text, the first 0x1A ends the input). Line i is the text after the
// file's i-th line feed, as git numbers lines too; the lines after a 0x1A
// are not read, so only the lines before it have a class. With `lexer` (a
// language of /type) the lines are classified as the reader under /type
// classifies them: by the language's lexer, after a UTF-8 byte order mark,
// with a script's interpreter line as code.
void ClassifyLines(const char* data, std::size_t size, std::vector<LineClass>* classes,
                   const CLexer* lexer = nullptr);

// Adds one line of `lineClass` to `stats`: to `lines` and to the counters of
// its class, as the counter would have added it.
void AddLineOfClass(LineClass lineClass, CLineStats& stats);
