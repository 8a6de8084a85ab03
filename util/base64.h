// base64, for bytes that a text document cannot carry as they are.
#pragma once

#include <string>

// Returns `bytes` in base64 (RFC 4648, with padding).
std::string EncodeBase64(const std::string& bytes);
