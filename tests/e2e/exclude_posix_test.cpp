// End-to-end tests of /exclude with what POSIX systems have: symbolic links
// to directories, and a pattern file that is a FIFO or a device.
#include <gtest/gtest.h>
#include <sys/stat.h>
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
  // A link to a directory is no directory itself, as git decides with
  // lstat: a pattern for directories only leaves it in, one for any entry
  // leaves it out.
  RunResult both = RunQuorrel({dir.path(), "/s", "/v", "/exclude:real/", "/exclude:b/"});
  EXPECT_EQ(WalkedEntries(both.out, dir.path()),
            (std::vector<std::string>{"./", "a/", "b/", "b/x.c"}));
  RunResult named = RunQuorrel({dir.path(), "/s", "/v", "/exclude:real/", "/exclude:b"});
  EXPECT_EQ(WalkedEntries(named.out, dir.path()), (std::vector<std::string>{"./", "a/"}));
}

TEST(ExcludePosix, APatternFileMustBeARegularFile) {
  // A FIFO without a writer would block the run, a device never end it.
  ScopedTempDir dir;
  ASSERT_EQ(mkfifo(dir.Join("fifo").c_str(), 0600), 0);
  for (const std::string& file : {dir.Join("fifo"), std::string("/dev/zero")}) {
    RunResult r = RunQuorrel({dir.path(), "/exclude:@" + file});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "quorrel: cannot read the /exclude file \"" + file + "\": Not a regular file\n");
  }
}

}  // namespace
