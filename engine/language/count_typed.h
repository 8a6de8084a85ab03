// The reader under /type: binary files are passed over, byte order marks
// read, UTF-16 decoded, and the lines counted by the language's lexer.
#pragma once

#include <cstddef>

#include "engine/byte_stream.h"
#include "engine/language/lexer.h"
#include "engine/line_stats.h"

// What counting a file under /type came to.
enum class TypedCount {
  kCounted,
  kFailed,  // a read failed; the stream tells why
  kBinary,  // a NUL in its first 8 KiB: not text, and not counted
};

// How many bytes at the start of a file are looked at for a NUL.
inline constexpr std::size_t kBinaryProbeSize = 8192;

// Counts `stream` into `stats` (zeroed by the caller) with `lexer`. `bytes`
// is the size as stored; the text counted is what it holds: after a UTF-8
// byte order mark, or decoded to UTF-8 from UTF-16 after one.
TypedCount CountTypedStream(CByteStream& stream, CLineStats& stats, const CLexer& lexer);

// The length of the byte order mark that begins the `n` bytes at `data`
// when it is UTF-8's, which is no part of the first line; 0 otherwise.
std::size_t Utf8ByteOrderMarkLength(const char* data, std::size_t n);

// Counts the interpreter line ("#!/bin/sh") that begins the `n` bytes at
// `data` as a code line into `stats` when `language` takes '#' for a line
// comment, and returns its length with its line feed; 0 when there is none,
// and the line goes the usual way.
std::size_t CountInterpreterLine(const char* data, std::size_t n, const CLanguage& language,
                                 CLineStats& stats);
