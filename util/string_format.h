// printf-style formatting into growable strings.
#pragma once

#include <cstdarg>
#include <string>

// Returns `format` filled with the arguments: the length is measured first,
// so nothing is ever cut. Raises CHResultError for a null format or when the
// memory for the text cannot be had.
std::string StringFormatV(const char* format, va_list args);
std::string StringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
