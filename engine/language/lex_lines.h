// The pass over a read buffer's lines for a language of /type: the SIMD
// line pass with the lexer's special bytes, and its plain byte-by-byte form.
#pragma once

#include "engine/language/lexer.h"
#include "engine/line_stats.h"

// As ScanLinesFunction, with the lexer of the file's language and its state.
using LexLinesFunction = const char* (*)(const CLexer& lexer, const char* begin, const char* end,
                                         CLexState& state, CLineStats& stats);

// The pass on the fastest instruction set of this processor (ScanLinesTarget).
const char* LexLines(const CLexer& lexer, const char* begin, const char* end, CLexState& state,
                     CLineStats& stats);

// The pass line by line: what LexLines must agree with.
const char* LexLinesPlain(const CLexer& lexer, const char* begin, const char* end, CLexState& state,
                          CLineStats& stats);

// The same where [begin, from) is known to hold no line feed, NUL or 0x1A.
const char* LexLinesPlainFrom(const CLexer& lexer, const char* begin, const char* from,
                              const char* end, CLexState& state, CLineStats& stats);

// Trims [begin, end) of white space at both ends and lexes what is left.
// Bytes up to `readable` (null: none beyond `end`) may be read to trim faster.
void LexUntrimmedLine(const CLexer& lexer, const char* begin, const char* end, const char* readable,
                      CLexState& state, CLineStats& stats);
