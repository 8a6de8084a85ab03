// Tests for the index reader: the entries of every index version, and no
// read outside the file whatever its bytes.
#include "walk/source/git/git_index_file.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace {

// Makes a repository in `dir` whose index tracks four paths, one a symbolic
// link, written in index `version`; returns the path of the index file.
std::string MakeIndex(const ScopedTempDir& dir, const std::string& version) {
  RunResult r = RunProgram(
      "bash", {"-c",
               "set -e; export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null; cd \"$0\";"
               " git init -q repo && cd repo && mkdir -p a/b && touch a/b/one.c a/two.h three.c"
               " && ln -s three.c link.c && git add -A && git update-index --index-version " +
                   version,
               dir.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  return dir.Join("repo/.git/index");
}

TEST(GitIndexFile, ReadsThePathsAndModesOfEveryVersion) {
  for (const char* version : {"2", "3", "4"}) {
    ScopedTempDir dir;
    CGitIndexFile index;
    std::string error;
    ASSERT_TRUE(index.Read(MakeIndex(dir, version), &error)) << error;
    ASSERT_EQ(index.size(), 4u) << version;
    EXPECT_STREQ(index.path(0), "a/b/one.c");
    EXPECT_STREQ(index.path(1), "a/two.h");
    EXPECT_STREQ(index.path(2), "link.c");
    EXPECT_EQ(index.mode(2), 0120000u);
    EXPECT_STREQ(index.path(3), "three.c");
    EXPECT_EQ(index.mode(3), 0100644u);
  }
}

TEST(GitIndexFile, AMissingIndexIsEmpty) {
  ScopedTempDir dir;
  CGitIndexFile index;
  std::string error;
  EXPECT_TRUE(index.Read(dir.Join("index"), &error));
  EXPECT_EQ(index.size(), 0u);
}

// Every cut and every damaged byte of an index is read, or refused, without
// a read outside it (the sanitized build checks that).
TEST(GitIndexFile, SurvivesCutAndDamagedFiles) {
  for (const char* version : {"2", "4"}) {
    ScopedTempDir dir;
    const std::string whole = ReadWholeFile(MakeIndex(dir, version));
    const std::string damaged = dir.Join("damaged");
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      WriteFile(damaged, whole.substr(0, cut));
      CGitIndexFile index;
      std::string error;
      if (!index.Read(damaged, &error)) {
        EXPECT_NE(error, "");
      }
    }
    for (std::size_t at = 0; at < whole.size(); ++at) {
      std::string bytes = whole;
      bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
      WriteFile(damaged, bytes);
      CGitIndexFile index;
      std::string error;
      index.Read(damaged, &error);
    }
  }
}

}  // namespace
