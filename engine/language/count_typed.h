// The reader under /type: binary files are passed over, byte order marks
// read, UTF-16 decoded, and the lines counted by the language's lexer.
#pragma once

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
