// The byte-by-byte forms of the searches of engine/byte_search.h: what every
// faster form must agree with, and how each finishes a range too short for
// its vectors.
#pragma once

// Exactly these six bytes are white space; no byte above 0x7F is.
inline bool IsWhiteSpaceByte(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }

inline const unsigned char* FindEitherBytePlain(const unsigned char* p, const unsigned char* end,
                                                unsigned char a, unsigned char b) {
  while (p != end && *p != a && *p != b) ++p;
  return p;
}

inline const char* SkipWhiteSpacePlain(const char* begin, const char* end) {
  while (begin != end && IsWhiteSpaceByte(static_cast<unsigned char>(*begin))) ++begin;
  return begin;
}
