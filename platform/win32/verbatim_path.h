// The "\\?\" form of a path: the system takes it as it is, so "aux.c" or
// "nul.h" names the file in its directory and not the device Windows
// reserves the name for.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// Converts text in the ANSI code page to a wide string; empty when it cannot.
std::wstring Widen(std::string_view text);

// Returns the full path of `path` (in the ANSI code page) in the "\\?\" form,
// as a wide string for the system's wide functions: separators made '\',
// "." and ".." components folded, a relative path joined to the current
// directory. A path already in a "\\?\" or "\\.\" form is kept. Empty when
// the path cannot be converted.
std::wstring VerbatimPath(const char* path);

// Converts a name the system returned into the ANSI code page, as the
// system's ANSI functions would; false when it does not fit `size` bytes.
bool NarrowName(const wchar_t* name, char* buffer, int size);

}  // namespace platform::win32
