// A build without libgit2 (the Windows one among them) answers /git with a
// usage error and counts nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/e2e_util.h"
#include "test_util.h"

namespace {

TEST(GitUnavailable, GitIsAUsageError) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "int a;\n");
  for (const char* option : {"/git", "/git:HEAD", "-g", "/git:HEAD~1..HEAD"}) {
    RunResult r = RunQuorrel({dir.path(), option});
    EXPECT_EQ(r.status, kUsageErrorStatus) << option;
    EXPECT_EQ(r.out, "") << option;
    EXPECT_EQ(r.err.find("quorrel: /git is not available"), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
