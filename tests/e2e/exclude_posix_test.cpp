// End-to-end tests of /exclude with what POSIX systems have: symbolic links
// to directories, and a pattern file that is a pipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_util.h"
#include "walk_listing.h"

namespace {

TEST(ExcludePosix, ADirectoryLeftOutUnderOnePathIsWalkedUnderAnother) {
  // "a/real" comes first in walk order; "b" is a link to it, reached later.
  ScopedTempDir dir;
  WriteFile(dir.Join("a/real/x.c"), "int x;\n");
  ASSERT_EQ(symlink(dir.Join("a/real").c_str(), dir.Join("b").c_str()), 0);
  RunResult plain = RunQuorrel({dir.path(), "/s", "/v"});
  EXPECT_EQ(WalkedEntries(plain.out, dir.path()),
            (std::vector<std::string>{"./", "a/", "a/real/", "a/real/x.c"}));
  // Left out as "a/real", the directory has not been walked when "b" comes.
  RunResult excluded = RunQuorrel({dir.path(), "/s", "/v", "/exclude:/a/real"});
  EXPECT_EQ(excluded.err, "");
  EXPECT_EQ(WalkedEntries(excluded.out, dir.path()),
            (std::vector<std::string>{"./", "a/", "b/", "b/x.c"}));
  // A link to a directory is a directory, so a pattern for directories takes it.
  RunResult both = RunQuorrel({dir.path(), "/s", "/v", "/exclude:real/", "/exclude:b/"});
  EXPECT_EQ(WalkedEntries(both.out, dir.path()), (std::vector<std::string>{"./", "a/"}));
}

TEST(ExcludePosix, PatternsComeFromAPipeThatIsSlowToWrite) {
  ScopedTempDir dir;
  WriteFile(dir.Join("keep.c"), "int k;\n");
  WriteFile(dir.Join("vendor/v.c"), "int v;\n");
  // The shell's "<(...)" is a pipe; its writer starts late.
  RunResult r = RunProgram(
      "bash", {"-c", "exec \"$0\" \"$1\" /s /v \"/exclude:@\"<(sleep 0.3; echo vendor/)",
               QUORREL_BINARY, dir.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(WalkedEntries(r.out, dir.path()), (std::vector<std::string>{"./", "keep.c"}));
}

}  // namespace
