// End-to-end tests of directories reached by more than one path: each is
// walked once, through the first path the walk reaches it by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "test_util.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Returns the paths of the run's headings, in order.
std::vector<std::string> Headings(const std::string& out) {
  static const std::string kHeading = "Processing path: ";
  std::vector<std::string> headings;
  for (std::size_t at = out.find(kHeading); at != std::string::npos;
       at = out.find(kHeading, at + 1)) {
    const std::size_t begin = at + kHeading.size();
    headings.push_back(out.substr(begin, out.find('\n', begin) - begin));
  }
  return headings;
}

// Makes `link` a symbolic link to the directory `target`; false when the
// system cannot make one.
bool LinkDirectory(const std::string& target, const std::string& link) {
#if defined(_WIN32)
  // Some systems (Wine 8) report success and make nothing: look.
  if (!CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
    return false;
  const DWORD attributes = GetFileAttributesA(link.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
  return symlink(target.c_str(), link.c_str()) == 0;
#endif
}

#define LINK_OR_SKIP(target, link) \
  if (!LinkDirectory(target, link)) GTEST_SKIP() << "no directory links can be made here"

TEST(LinksEndToEnd, LinkReachedFirstTakesTheDirectory) {
  ScopedTempDir dir;
  WriteFile(dir.Join(SystemPath("top/real/x.c")), "x;\n");
  WriteFile(dir.Join(SystemPath("top/real/y.c")), "y;\n");
  // "alias" sorts before "real", so the walk reaches the directory through
  // the link first; its files count there, and the real path is passed over.
  LINK_OR_SKIP(dir.Join(SystemPath("top/real")), dir.Join(SystemPath("top/alias")));
  // A link to the walk's root leads nowhere new; one to the root's parent
  // is walked once, without going down into the root again.
  LINK_OR_SKIP(dir.Join("top"), dir.Join(SystemPath("top/real/root")));
  LINK_OR_SKIP(dir.path(), dir.Join(SystemPath("top/real/up")));
  RunResult r = RunQuorrel({dir.Join("top"), "/s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> expected = {dir.Join("top"), dir.Join(SystemPath("top/alias")),
                                             dir.Join(SystemPath("top/alias/up"))};
  EXPECT_EQ(Headings(r.out), expected) << r.out;
  EXPECT_NE(r.out.find("\n2 file(s) processed."), std::string::npos) << r.out;
}

TEST(LinksEndToEnd, LinkBombIsWalkedOncePerDirectory) {
  // d0 .. d29 each hold a source file and two links to the next directory:
  // 2^30 paths, but 31 directories.
  ScopedTempDir dir;
  const int kLevels = 30;
  for (int i = 0; i <= kLevels; ++i)
    WriteFile(dir.Join(SystemPath("bomb/d" + std::to_string(i) + "/f.c")), "f;\n");
  for (int i = 0; i < kLevels; ++i) {
    const std::string from = dir.Join(SystemPath("bomb/d" + std::to_string(i) + "/"));
    const std::string next = dir.Join(SystemPath("bomb/d" + std::to_string(i + 1)));
    LINK_OR_SKIP(next, from + "a");
    LINK_OR_SKIP(next, from + "b");
  }
  RunResult r = RunQuorrel({dir.Join("bomb"), "/s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> headings = Headings(r.out);
  EXPECT_EQ(headings.size(), 32u) << r.out;
  // d1 is reached through d0's first link, before its own path.
  ASSERT_GE(headings.size(), 3u);
  EXPECT_EQ(headings[2], dir.Join(SystemPath("bomb/d0/a"))) << r.out;
  EXPECT_NE(r.out.find("\n31 file(s) processed."), std::string::npos) << r.out;
}

#if !defined(_WIN32)  // no file links for a test to make there
TEST(LinksEndToEnd, FilesReachedTwiceCountTwice) {
  ScopedTempDir dir;
  WriteFile(dir.Join("top/a.c"), "a;\n");
  ASSERT_EQ(symlink("a.c", dir.Join("top/b.c").c_str()), 0);
  ASSERT_EQ(link(dir.Join("top/a.c").c_str(), dir.Join("top/c.c").c_str()), 0);
  RunResult r = RunQuorrel({dir.Join("top"), "/s", "/v"});
  EXPECT_EQ(r.status, 0);
  for (const char* name : {"\na.c (", "\nb.c (", "\nc.c ("})
    EXPECT_NE(r.out.find(name), std::string::npos) << name;
  EXPECT_NE(r.out.find("\n3 file(s) processed."), std::string::npos) << r.out;
}
#endif

}  // namespace
