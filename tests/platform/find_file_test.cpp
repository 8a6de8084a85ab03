// Tests of directory listing: order, attributes, what is left out.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "list_entries.h"
#include "platform/platform.h"
#include "test_util.h"

namespace {

// Lists `pattern`; the POSIX layer reports no attribute but these two, and
// the mark of a link beside them. The names of the links are noted in
// `*links` when it is given.
std::vector<Listed> List(const std::string& pattern, bool* found = nullptr,
                         std::vector<std::string>* links = nullptr) {
  return ListEntries(pattern, found, [links](const platform::WIN32_FIND_DATAA& data) {
    // The link mark is masked off before the comparison, so a linked directory passes as a
    // directory. An entry with both remaining attributes, or with neither, fails.
    const std::uint32_t kind = data.dwFileAttributes & ~platform::FILE_ATTRIBUTE_REPARSE_POINT;
    EXPECT_TRUE(kind == platform::FILE_ATTRIBUTE_DIRECTORY ||
                kind == platform::FILE_ATTRIBUTE_NORMAL)
        << data.cFileName;
    if (links && (data.dwFileAttributes & platform::FILE_ATTRIBUTE_REPARSE_POINT))
      links->push_back(data.cFileName);
  });
}

int OpenDescriptorCount() {
  int count = 0;
  // Each open descriptor of the process has an entry here named by its number, so skipping names
  // that begin with a dot leaves only descriptors.
  DIR* dir = opendir("/proc/self/fd");
  while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count - 1;  // the one opendir holds
}

TEST(FindFirstFileA, ListsEveryEntryInNtfsOrder) {
  ScopedTempDir dir;
  // Created out of order, so creation order cannot pass for sorted order. The pairs A.c and a.c,
  // B.c and b.c need a file system that tells case apart.
  for (const char* name : {"b.c", "A.c", "a.c", "_x", "Z", "a", "B.c", ".hidden"})
    WriteFile(dir.Join(name), "");
  MakeDirs(dir.Join("sub"));
  // ASCII letters sort as upper case ('Z' before '_'), raw bytes break ties
  // ('A.c' before 'a.c'), and the dot entries come first.
  const std::vector<Listed> expected = {
      {".", true},    {"..", true},   {".hidden", false}, {"a", false},
      {"A.c", false}, {"a.c", false}, {"B.c", false},     {"b.c", false},
      {"sub", true},  {"Z", false},   {"_x", false},
  };
  EXPECT_EQ(List(dir.Join("*.*")), expected);
  EXPECT_EQ(List(dir.Join("*")), expected);
  EXPECT_EQ(List(dir.path() + "//*.*"), expected);
}

TEST(FindFirstFileA, AnEmptyDirectoryHasItsDotEntries) {
  ScopedTempDir dir;
  EXPECT_EQ(List(dir.Join("*.*")), (std::vector<Listed>{{".", true}, {"..", true}}));
}

TEST(FindFirstFileA, FollowsLinksAndLeavesOutWhatIsNotAFileOrDirectory) {
  ScopedTempDir dir;
  WriteFile(dir.Join("file.c"), "x");
  MakeDirs(dir.Join("real"));
  ASSERT_EQ(symlink("real", dir.Join("link_dir").c_str()), 0);
  ASSERT_EQ(symlink("file.c", dir.Join("link_file.c").c_str()), 0);
  // Both this link and the next fail to resolve: one has no target, the other leads back to
  // itself.
  ASSERT_EQ(symlink("missing", dir.Join("dangling.c").c_str()), 0);
  ASSERT_EQ(symlink("link_loop.c", dir.Join("link_loop.c").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.Join("fifo.c").c_str(), 0644), 0);
  // This link does resolve, but to a FIFO, so it must be left out by the type of its target.
  ASSERT_EQ(symlink("fifo.c", dir.Join("link_fifo.c").c_str()), 0);

  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::string socketPath = dir.Join("socket.c");
  // Strictly less leaves room for the terminating NUL that strcpy writes into the fixed array.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding is what creates the socket's entry in the directory.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const std::vector<Listed> expected = {
      {".", true},        {"..", true},           {"file.c", false},
      {"link_dir", true}, {"link_file.c", false}, {"real", true},
  };
  std::vector<std::string> links;
  EXPECT_EQ(List(dir.Join("*.*"), nullptr, &links), expected);
  // A link is marked as one, so that the walk can tell it from what it leads to.
  EXPECT_EQ(links, (std::vector<std::string>{"link_dir", "link_file.c"}));
  close(sock);
}

TEST(FindFirstFileA, APathListsItsOneEntryUnderItsLastComponent) {
  ScopedTempDir dir;
  WriteFile(dir.Join("sub/Main.C"), "x");
  ASSERT_EQ(mkfifo(dir.Join("fifo.c").c_str(), 0644), 0);

  EXPECT_EQ(List(dir.Join("sub/Main.C")), (std::vector<Listed>{{"Main.C", false}}));
  EXPECT_EQ(List(dir.Join("sub")), (std::vector<Listed>{{"sub", true}}));
  EXPECT_EQ(List(dir.Join("sub/")), (std::vector<Listed>{{"sub", true}}));

  // Starts as true, so the first false below must have been written by the call.
  bool found = true;
  EXPECT_TRUE(List(dir.Join("missing.c"), &found).empty());
  EXPECT_FALSE(found);
  EXPECT_TRUE(List(dir.Join("fifo.c"), &found).empty());
  EXPECT_FALSE(found);
  EXPECT_TRUE(List(dir.Join("missing/*.*"), &found).empty());
  EXPECT_FALSE(found);
  EXPECT_TRUE(List(dir.Join("sub/Main.C/*"), &found).empty());  // not a directory
  EXPECT_FALSE(found);
}

// Mode 0 takes away the right to read the directory. The result must be "not found" with no
// entries at all, unlike an empty directory, which still lists its two dot entries.
TEST(FindFirstFileA, AnUnreadableDirectoryListsNothing) {
  if (RunningAsRoot()) GTEST_SKIP() << "permission bits do not stop root";
  ScopedTempDir dir;
  WriteFile(dir.Join("locked/a.c"), "x");
  ASSERT_EQ(chmod(dir.Join("locked").c_str(), 0), 0);
  bool found = true;
  EXPECT_TRUE(List(dir.Join("locked/*.*"), &found).empty());
  EXPECT_FALSE(found);
}

TEST(FindFirstFileA, HoldsNoDescriptorWhileAListingIsOpen) {
  ScopedTempDir dir;
  for (int i = 0; i < 50; ++i) WriteFile(dir.Join("f" + std::to_string(i) + ".c"), "");
  // Taken before any listing is opened. The three handles then stay open together, so a descriptor
  // kept by even one of them would raise the second count.
  const int before = OpenDescriptorCount();
  platform::WIN32_FIND_DATAA data;
  platform::HANDLE handles[3];
  for (auto& handle : handles) {
    handle = platform::FindFirstFileA(dir.Join("*.*").c_str(), &data);
    ASSERT_NE(handle, platform::INVALID_HANDLE_VALUE);
  }
  EXPECT_EQ(OpenDescriptorCount(), before);
  for (auto& handle : handles) platform::FindClose(handle);
}

TEST(FindFirstFileA, ListsALargeDirectoryInOrder) {
  ScopedTempDir dir;
  const int kCount = 3000;
  for (int i = 0; i < kCount; ++i) {
    // 7919 and 3000 share no factor, so the products modulo 3000 give each number from 0 to 2999
    // once and no file overwrites another. The order is scattered and the case alternates: i = 1
    // gives n1919.c, i = 2 gives N838.c.
    std::string name = (i % 2 ? "n" : "N") + std::to_string(i * 7919 % kCount) + ".c";
    WriteFile(dir.Join(name), "");
  }
  std::vector<Listed> listed = List(dir.Join("*"));
  // The two extra entries are "." and "..".
  ASSERT_EQ(listed.size(), kCount + 2u);
  // Folds only ASCII letters, independent of the locale, to restate the expected sort key.
  auto upper = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  for (std::size_t i = 1; i < listed.size(); ++i) {
    const std::string& a = listed[i - 1].first;
    const std::string& b = listed[i].first;
    // Upper-cased names decide first and raw bytes break a tie. Both comparisons are strict, so a
    // name listed twice in a row fails too. For example, n1919.c must come before N838.c, because
    // '1' sorts before '8' once the first letters are equal.
    EXPECT_TRUE(upper(a) < upper(b) || (upper(a) == upper(b) && a < b)) << a << " / " << b;
  }
}

}  // namespace
