// Runs the program for a machine-format document, for the end-to-end tests.
#pragma once

#include <string>
#include <vector>

#include "test_util.h"
#if defined(_WIN32)
#include "test_util_win32.h"
#endif

// Runs quorrel for a document, whose bytes no text mode changes: on Windows
// too a line feed stays a line feed and CR LF stays CR LF.
inline RunResult RunForDocument(const std::vector<std::string>& args) {
#if defined(_WIN32)
  return RunProgramRaw(QUORREL_BINARY, args);
#else
  return RunQuorrel(args);
#endif
}
