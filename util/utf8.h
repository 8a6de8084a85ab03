// Well-formed UTF-8: the check, and the repair of what is not.
#pragma once

#include <string>

// Returns true when `text` is well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(const std::string& text);

// Returns `text` with each byte that is not part of a well-formed UTF-8
// sequence replaced by U+FFFD.
std::string ReplaceInvalidUtf8(const std::string& text);
