// The one pass over a read buffer that finds its line ends and classifies
// the lines between them, with a plain byte-by-byte form of the same pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/line_stats.h"

// The byte that ends a file's text in text mode, wherever it stands.
inline constexpr char kEndOfText = 0x1A;

// A pass over the lines of [begin, end), each ended by a line feed: it trims
// every line of white space, classifies it into `stats` and carries the
// block-comment state `inBlockComment` from line to line, in order. It stops
// at the first line it leaves to the caller, the unfinished last line or one
// that holds a NUL or a 0x1A byte, and returns where that line starts (`end`
// when none is left). Every byte of [begin, end) must be readable.
using ScanLinesFunction = const char* (*)(const char* begin, const char* end, int& inBlockComment,
                                          CLineStats& stats);

// The pass on the fastest instruction set of this processor.
const char* ScanLines(const char* begin, const char* end, int& inBlockComment, CLineStats& stats);

// The pass byte by byte: what ScanLines must agree with.
const char* ScanLinesPlain(const char* begin, const char* end, int& inBlockComment,
                           CLineStats& stats);

// The same where [begin, from) is known to hold no line feed, NUL or 0x1A, so
// that the search for the first line's end starts at `from`.
const char* ScanLinesPlainFrom(const char* begin, const char* from, const char* end,
                               int& inBlockComment, CLineStats& stats);

// Moves `begin` and `end` past the white space at both ends of [begin, end).
// Bytes up to `readable` (null: none beyond `end`) may be read to trim faster.
void TrimWhiteSpace(const char*& begin, const char*& end, const char* readable);

// The instruction sets ScanLines can run on here, best first, by name; the
// tests and benchmarks run it on each in turn.
std::vector<std::string> ScanLinesTargets();

// Makes ScanLines, and the classifier with it, run on the named one of
// ScanLinesTargets(); an empty name
// returns them to the best. Returns false for a name that is not among them.
bool SetScanLinesTarget(const std::string& name);

// The name of the instruction set ScanLines runs on now.
std::string ScanLinesTarget();
