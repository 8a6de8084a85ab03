// Runs shell scripts that make git repositories for the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

// Runs `script` with bash in `dir`, git reading no configuration of the user
// or the system, after `prelude` (shell definitions a test file shares).
// Returns what it wrote to standard output.
inline std::string GitShell(const std::string& dir, const std::string& script,
                            const std::string& prelude = "") {
  RunResult r = RunProgram(
      "bash",
      {"-c",
       "set -e; export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null"
       " GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t"
       " GIT_AUTHOR_DATE='2026-01-01 00:00 +0000' GIT_COMMITTER_DATE='2026-01-01 00:00 +0000';" +
           prelude + " cd \"$0\"; " + script,
       dir});
  EXPECT_EQ(r.status, 0) << script << "\n" << r.err;
  return r.out;
}
