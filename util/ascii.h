// Letter case of ASCII letters only: the comparisons of option words and
// extensions ignore it, and every other byte must be equal.
#pragma once

#include <cstddef>

// The one case fold of the program: a-z to A-Z, every other byte as it is.
constexpr unsigned char AsciiUpper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
constexpr char AsciiUpper(char c) {
  return static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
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
