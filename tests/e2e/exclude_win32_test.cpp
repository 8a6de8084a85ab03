// End-to-end tests of /exclude in the Windows program: letter case is
// ignored, and a backslash separates components as "/" does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"
#include "walk_listing.h"

namespace {

TEST(WindowsExclude, CaseIsIgnoredAndBackslashesSeparate) {
  ScopedTempDir dir;
  for (const char* name :
       {"Main.C", "Src\\Gen\\out.c", "src2\\lib\\Keep.cpp", "src2\\lib\\x.JS", "Vendor\\v.c"})
    WriteFile(dir.Join(name), "int x;\n");
  RunResult r = RunQuorrel(
      {dir.path(), "/s", "/v", "/exclude:SRC\\gen", "/e:*.js", "/e:vendor/", "/e:\\main.c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(WalkedEntries(r.out, dir.path()),
            (std::vector<std::string>{"./", "Src/", "src2/", "src2/lib/", "src2/lib/Keep.cpp"}));
}

}  // namespace
