// Tests of the path functions: joining, extensions, existence tests.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "test_util.h"

namespace {

using platform::MAX_PATH;

struct AppendCase {
  const char* buffer;
  const char* more;
  const char* expected;
};

const AppendCase kAppendCases[] = {
    {"/a", "b", "/a/b"},
    {"/a/", "b", "/a/b"},  // no second separator
    {"/a", "/b", "/a/b"},  // a leading separator of the part is not doubled
    {"/a/", "//b", "/a/b"},
    {"/", "b", "/b"},
    {"/a", "*.*", "/a/*.*"},  // the listing patterns are plain names
    {"/a", "*", "/a/*"},
    {"/", "*.*", "/*.*"},
    {"/a", "..", "/"},  // ".." removes the last component
    {"/a/b", "..", "/a"},
    {"/a/b/", "..", "/a"},
    {"/a/b", "../c", "/a/c"},
    {"/a", "b/../c", "/a/c"},
    {"/", "..", "/"},  // ".." at the root stays there
    {"/a", "../../..", "/"},
    {"/a", ".", "/a"},  // "." is dropped
    {"/a", "./b", "/a/b"},
    {"/a", "b/./c", "/a/b/c"},
    {"/a/.", "..", "/"},      // "." of the buffer does not stop a ".."
    {"/a", "...", "/a/..."},  // names that only start with dots
    {"/a", "..b", "/a/..b"},
    {"/a", ".git", "/a/.git"},
    {"/a", "b//c", "/a/b/c"},  // empty components are dropped
    {"/a", "b/", "/a/b/"},     // a trailing separator is kept
    {"/a", "", "/a"},          // nothing to add
    {"a", "b", "a/b"},         // relative buffers
    {"a", "..", "."},
    {"a", "../b", "b"},
    {".", "..", ".."},  // nothing left to remove: ".." is kept
    {"..", "../x", "../../x"},
    {"", "b", "b"},
    {"/a b", "c%s d", "/a b/c%s d"},  // blanks and per-cent signs are plain bytes
};

TEST(PathAppendA, JoinsAndFoldsDots) {
  for (const AppendCase& c : kAppendCases) {
    std::vector<char> buffer(MAX_PATH, '\0');
    std::strcpy(buffer.data(), c.buffer);
    EXPECT_TRUE(platform::PathAppendA(buffer.data(), c.more)) << c.buffer << " + " << c.more;
    EXPECT_STREQ(buffer.data(), c.expected) << c.buffer << " + " << c.more;
  }
}

TEST(PathAppendA, FailsWithoutChangeWhenTheResultDoesNotFit) {
  // MAX_PATH counts the NUL: a result of MAX_PATH - 1 characters fits.
  const std::string names(MAX_PATH - 4, 'a');
  const std::string detour = std::string(MAX_PATH + 10, 'x') + "/..";
  struct Case {
    std::string buffer;
    std::string more;
    bool fits;
    std::string expected;
  } cases[] = {
      {"/" + names, "b", true, "/" + names + "/b"},  // exactly MAX_PATH - 1
      {"/" + names + "a", "b", false, ""},           // one more
      {"/a", detour, true, "/a"},  // a long part that folds back to a short result
  };
  for (const Case& c : cases) {
    // Every byte of the buffer is compared, also those past the NUL.
    std::vector<char> before(MAX_PATH, 'z');
    std::strcpy(before.data(), c.buffer.c_str());
    std::vector<char> buffer = before;
    EXPECT_EQ(platform::PathAppendA(buffer.data(), c.more.c_str()), c.fits) << c.buffer.size();
    if (c.fits)
      EXPECT_EQ(std::string(buffer.data()), c.expected) << c.buffer.size();
    else
      EXPECT_EQ(buffer, before) << c.buffer.size();
  }
}

struct ExtensionCase {
  const char* path;
  const char* extension;
};

const ExtensionCase kExtensionCases[] = {
    {"main.c", ".c"},
    {"a.b.cpp", ".cpp"},  // the last dot counts
    {".h", ".h"},         // a name that is only an extension
    {"file.", "."},       // an empty extension is the dot alone
    {"Makefile", ""},     // none: the NUL
    {"", ""},
    {"/src.d/file", ""},  // dots of directories do not count
    {"/src.d/file.h", ".h"},
    {"dir.x/", ""},  // the last component is empty
    {"/a/.git", ".git"},
    {"UPPER.CPP", ".CPP"},  // returned as written
};

TEST(PathFindExtensionA, PointsIntoTheLastComponent) {
  for (const ExtensionCase& c : kExtensionCases) {
    const char* result = platform::PathFindExtensionA(c.path);
    ASSERT_GE(result, c.path) << c.path;
    ASSERT_LE(result, c.path + std::strlen(c.path)) << c.path;
    EXPECT_STREQ(result, c.extension) << c.path;
  }
}

TEST(PathIsRelativeA, OnlyALeadingSlashMakesAPathAbsolute) {
  const struct {
    const char* path;
    bool relative;
  } cases[] = {
      {"/", false},    {"/home/me", false}, {"src", true},
      {"./src", true}, {"", true},          {"\\src", true},  // a backslash is a plain byte
  };
  for (const auto& c : cases) EXPECT_EQ(platform::PathIsRelativeA(c.path), c.relative) << c.path;
}

TEST(PathExistence, FollowsLinksAndTellsThemApart) {
  ScopedTempDir dir;
  WriteFile(dir.Join("file.c"), "x");
  MakeDirs(dir.Join("sub"));
  ASSERT_EQ(symlink("sub", dir.Join("to_sub").c_str()), 0);
  ASSERT_EQ(symlink("file.c", dir.Join("to_file").c_str()), 0);
  ASSERT_EQ(symlink("missing", dir.Join("dangling").c_str()), 0);

  struct Case {
    const char* name;
    bool exists;
    bool isDirectory;
    bool isLink;
  };
  const Case cases[] = {
      {"file.c", true, false, false},   {"sub", true, true, false},
      {"to_sub", true, true, true},     {"to_file", true, false, true},
      {"dangling", false, false, true}, {"missing", false, false, false},
  };
  for (const Case& c : cases) {
    std::string path = dir.Join(c.name);
    EXPECT_EQ(platform::PathFileExistsA(path.c_str()), c.exists) << c.name;
    EXPECT_EQ(platform::PathIsDirectoryA(path.c_str()), c.isDirectory) << c.name;
    EXPECT_EQ(platform::PathIsSymbolicLink(path.c_str()), c.isLink) << c.name;
  }
}

TEST(GetFileIdentity, MatchesThroughALinkAndDiffersBetweenDirectories) {
  ScopedTempDir dir;
  MakeDirs(dir.Join("a"));
  MakeDirs(dir.Join("b"));
  ASSERT_EQ(symlink("a", dir.Join("to_a").c_str()), 0);
  platform::FileIdentity a, b, toA, missing;
  ASSERT_TRUE(platform::GetFileIdentity(dir.Join("a").c_str(), &a));
  ASSERT_TRUE(platform::GetFileIdentity(dir.Join("b").c_str(), &b));
  ASSERT_TRUE(platform::GetFileIdentity(dir.Join("to_a").c_str(), &toA));
  EXPECT_EQ(a, toA);
  EXPECT_NE(a, b);
  EXPECT_FALSE(platform::GetFileIdentity(dir.Join("missing").c_str(), &missing));
}

TEST(GetCurrentDirectoryA, ReturnsTheWorkingDirectory) {
  std::vector<char> buffer(MAX_PATH);
  std::size_t length = platform::GetCurrentDirectoryA(buffer.size(), buffer.data());
  char* expected = getcwd(nullptr, 0);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(length, std::strlen(expected));
  EXPECT_STREQ(buffer.data(), expected);
  free(expected);
}

TEST(GetCurrentDirectoryA, FallsBackToDotWhenTheDirectoryIsGone) {
  ScopedTempDir dir;
  std::string gone = dir.Join("gone");
  MakeDirs(gone);
  char* saved = getcwd(nullptr, 0);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);

  std::vector<char> buffer(MAX_PATH, 'z');
  std::size_t length = platform::GetCurrentDirectoryA(buffer.size(), buffer.data());
  ASSERT_EQ(chdir(saved), 0);
  free(saved);
  EXPECT_EQ(length, 0u);
  EXPECT_STREQ(buffer.data(), ".");
}

}  // namespace
