// printf-style formatting into growable strings.
#include "util/string_format.h"

#include <cstdio>
#include <new>

#include "util/hresult_error.h"

// Formats twice: the first vsnprintf only measures, the second writes into a string of exactly
// that length. StringFormat gathers its variable arguments and passes them here.
std::string StringFormatV(const char* format, va_list args) {
  if (format == nullptr) throw CHResultError(E_INVALIDARG);
  va_list measure;
  // vsnprintf uses up the list it reads, so measuring takes a copy and leaves args for the writing
  // pass.
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) throw CHResultError(E_FAIL);
  std::string text;
  try {
    text.resize(static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    throw CHResultError(E_OUTOFMEMORY);
  }
  // The string's buffer always has room for the terminator vsnprintf writes.
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

std::string StringFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = StringFormatV(format, args);
  va_end(args);
  return text;
}
