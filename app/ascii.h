// Letter case of ASCII letters only: the comparisons of option words and
// extensions ignore it, and every other byte must be equal.
#pragma once

#include <cstddef>

inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Compares the first `n` bytes of `a` and `b`, ASCII letters without regard to case.
inline bool EqualPrefixNoCase(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// Compares whole strings, ASCII letters without regard to case.
inline bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (AsciiUpper(*a) != AsciiUpper(*b)) return false;
  return *a == *b;
}
