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

// Makes `repo` in the current directory with branch `modes`: a tree that git
// itself would not write, whose modes' permission bits say nothing of their
// type. Its counted files are a.c, b.c, c.c, e.c, u/d.c and v/d.c; l.c and
// m.c are links, n.c, s and t are taken as empty directories.
inline constexpr const char* kOddModesRepository =
    "git init -q -b main repo && cd repo && mkdir d && printf 'int d;\\n' > d/d.c\n"
    "git add d && git commit -qm one\n"
    "raw() { echo $1 | sed 's/../\\\\x&/g'; }\n"
    "blob=$(raw $(printf 'int a;\\n' | git hash-object -w --stdin))\n"
    "link=$(raw $(printf 'missing.c' | git hash-object -w --stdin))\n"
    "tree=$(raw $(git rev-parse HEAD:d)); commit=$(raw $(git rev-parse HEAD))\n"
    "modes=\"100644 a.c\\0${blob}100600 b.c\\0${blob}100664 c.c\\0${blob}100000 e.c\\0${blob}\"\n"
    "modes=\"${modes}120755 l.c\\0${link}120000 m.c\\0${link}140000 n.c\\0${blob}\"\n"
    "modes=\"${modes}160755 s\\0${commit}177777 t\\0${tree}40755 u\\0${tree}40000 v\\0${tree}\"\n"
    "top=$(printf \"$modes\" | git hash-object -t tree -w --literally --stdin)\n"
    "git update-ref refs/heads/modes $(git commit-tree $top -m modes)\n"
    "cd ..\n";
