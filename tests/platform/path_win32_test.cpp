// Tests of the Windows path functions: the shell's joins, extensions and
// existence tests, as the program relies on them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "test_util.h"

namespace {

using platform::MAX_PATH;

// PathAppendA edits its first argument in place, so each case starts from its own array of
// MAX_PATH bytes, which leaves room for the result to grow. The cases fix the whole text of the
// result: in "C:\a" with "..\..\.." the first ".." already reaches "C:\", and the other two find
// nothing to remove.
TEST(PathAppendA, JoinsWithOneBackslashAndFoldsDots) {
  struct Case {
    const char* buffer;
    const char* more;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\a", "b", "C:\\a\\b"},
      {"C:\\a\\", "b", "C:\\a\\b"},  // no second separator
      {"C:\\a", "\\b", "C:\\a\\b"},  // nor from a leading one of the part
      {"C:\\", "b", "C:\\b"},
      {"C:\\a", "*.*", "C:\\a\\*.*"},  // the listing patterns are plain names
      {"C:\\a", "*", "C:\\a\\*"},
      {"C:\\a", "..", "C:\\"},
      {"C:\\a\\b", "..\\c", "C:\\a\\c"},
      {"C:\\a", "b\\..\\c", "C:\\a\\c"},
      {"C:\\a", "..\\..\\..", "C:\\"},  // never above the root
      {"C:\\a", ".\\b", "C:\\a\\b"},
      {"C:\\a", ".git", "C:\\a\\.git"},
      {"C:\\a b", "c%s d", "C:\\a b\\c%s d"},  // blanks and per-cent signs are plain bytes
      {"Z:\\tmp", "src", "Z:\\tmp\\src"},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer(MAX_PATH, '\0');
    std::strcpy(buffer.data(), c.buffer);
    EXPECT_TRUE(platform::PathAppendA(buffer.data(), c.more)) << c.buffer << " + " << c.more;
    EXPECT_STREQ(buffer.data(), c.expected) << c.buffer << " + " << c.more;
  }
}

TEST(PathAppendA, FailsWithoutChangeWhenTheResultDoesNotFit) {
  // "C:\" + k characters + "\b" is k + 5 characters, and MAX_PATH counts the
  // NUL.
  std::string fits = "C:\\" + std::string(MAX_PATH - 6, 'a');
  std::vector<char> buffer(MAX_PATH, '\0');
  std::strcpy(buffer.data(), fits.c_str());
  // The sum is 3 + (MAX_PATH - 6) + 2 = MAX_PATH - 1 characters, so with its NUL the result fills
  // the buffer to the last byte.
  ASSERT_TRUE(platform::PathAppendA(buffer.data(), "b"));
  EXPECT_EQ(std::string(buffer.data()), fits + "\\b");

  // The shell itself empties the buffer here; the caller's path must stay.
  std::string tooLong = "C:\\" + std::string(MAX_PATH - 5, 'a');
  // One more 'a' than above makes the joined path MAX_PATH characters, with no room for the NUL.
  // The 'z' filling makes the bytes after the old path's NUL visible too, so the comparison of
  // whole vectors also catches a write behind the unchanged text.
  std::vector<char> before(MAX_PATH, 'z');
  std::strcpy(before.data(), tooLong.c_str());
  buffer = before;
  EXPECT_FALSE(platform::PathAppendA(buffer.data(), "b"));
  EXPECT_EQ(buffer, before);
}

TEST(PathFindExtensionA, PointsIntoTheLastComponent) {
  struct Case {
    const char* path;
    const char* extension;
  };
  const Case cases[] = {
      {"main.c", ".c"},
      {"a.b.cpp", ".cpp"},
      {".h", ".h"},
      {"Makefile", ""},
      {"", ""},
      {"C:\\src.d\\file", ""},
      {"C:\\src.d\\file.h", ".h"},
      {"UPPER.CPP", ".CPP"},
  };
  for (const Case& c : cases) {
    const char* result = platform::PathFindExtensionA(c.path);
    // The result must point into the caller's string. Its upper bound is the NUL itself, which is
    // what a name without an extension yields. Both checks are ASSERTs because the next line reads
    // through the pointer.
    ASSERT_GE(result, c.path) << c.path;
    ASSERT_LE(result, c.path + std::strlen(c.path)) << c.path;
    EXPECT_STREQ(result, c.extension) << c.path;
  }
}

TEST(PathIsRelativeA, DrivesAndRootsAreAbsolute) {
  EXPECT_FALSE(platform::PathIsRelativeA("C:\\"));
  EXPECT_FALSE(platform::PathIsRelativeA("Z:\\tmp\\src"));
  // A path without a drive still counts as absolute when it starts with a backslash, so code that
  // sees "not relative" can't assume that a drive letter is there.
  EXPECT_FALSE(platform::PathIsRelativeA("\\src"));
  EXPECT_TRUE(platform::PathIsRelativeA("src"));
  EXPECT_TRUE(platform::PathIsRelativeA(".\\src"));
  EXPECT_TRUE(platform::PathIsRelativeA("..\\src"));
}

TEST(PathExistence, TellsFilesFromDirectories) {
  ScopedTempDir dir;
  WriteFile(dir.Join("file.c"), "x");
  MakeDirs(dir.Join("sub"));
  struct Case {
    const char* name;
    bool exists;
    bool isDirectory;
  };
  // PathFileExistsA holds for directories as well, so only PathIsDirectoryA separates "sub" from
  // "file.c". A missing name must give false from both.
  const Case cases[] = {
      {"file.c", true, false},
      {"sub", true, true},
      {"missing", false, false},
      {"FILE.C", true, false},  // names are compared without regard to case
  };
  for (const Case& c : cases) {
    std::string path = dir.Join(c.name);
    EXPECT_EQ(platform::PathFileExistsA(path.c_str()), c.exists) << c.name;
    EXPECT_EQ(platform::PathIsDirectoryA(path.c_str()), c.isDirectory) << c.name;
  }
}

TEST(GetFileIdentity, MatchesTheSameDirectoryAndDiffersBetweenDirectories) {
  ScopedTempDir dir;
  MakeDirs(dir.Join("a\\b"));
  platform::FileIdentity a, b, again, missing;
  ASSERT_TRUE(platform::GetFileIdentity(dir.Join("a").c_str(), &a));
  ASSERT_TRUE(platform::GetFileIdentity(dir.Join("a\\b").c_str(), &b));
  // This is a second spelling of "a". The two identities can only be equal if they come from the
  // directory reached, not from the text of the path.
  ASSERT_TRUE(platform::GetFileIdentity(dir.Join("a\\b\\..").c_str(), &again));
  EXPECT_EQ(a, again);
  EXPECT_NE(a, b);
  EXPECT_FALSE(platform::GetFileIdentity(dir.Join("missing").c_str(), &missing));
}

TEST(GetCurrentDirectoryA, ReturnsTheWorkingDirectoryWithItsDrive) {
  // The 'z' filling holds no NUL, so the length comparison below succeeds only if the call ended
  // the text itself.
  std::vector<char> buffer(MAX_PATH, 'z');
  std::size_t length = platform::GetCurrentDirectoryA(buffer.size(), buffer.data());
  // Three characters are the least a drive and its root need, as in "C:\". The test stops here if
  // there are fewer, because indexes 1 and 2 are read next.
  ASSERT_GT(length, 2u);
  EXPECT_EQ(std::strlen(buffer.data()), length);
  EXPECT_EQ(buffer[1], ':');
  EXPECT_EQ(buffer[2], '\\');
  EXPECT_FALSE(platform::PathIsRelativeA(buffer.data()));
}

}  // namespace
