// The message of a file that could not be counted, which every format
// writes to standard error.
#pragma once

#include <string>

// Writes "path: message" to standard error, on a line of its own.
void PrintFileError(const std::string& path, const std::string& message);
