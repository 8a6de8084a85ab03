// Names as the machine formats carry them: UTF-8, with the exact bytes in
// base64 where the name is not UTF-8.
#pragma once

#include <string>

// Returns true when `text` is well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(const std::string& text);

// Returns `text` with each byte that is not part of a well-formed UTF-8
// sequence replaced by U+FFFD.
std::string ReplaceInvalidUtf8(const std::string& text);

// Returns `bytes` in base64 (RFC 4648, with padding).
std::string EncodeBase64(const std::string& bytes);

// A name made ready for a document: `text` is UTF-8 (converted from the
// system's code page where that is not UTF-8, invalid bytes replaced), and
// `replaced` tells that the original bytes are not what `text` spells.
struct CDocumentName {
  std::string text;
  bool replaced = false;
};

// Converts the name or path `bytes` for a document.
CDocumentName MakeDocumentName(const std::string& bytes);
