// Tests of directory listing through the system's enumeration: the dot
// entries, the order, the directory bit and single paths.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "list_entries.h"
#include "platform/platform.h"
#include "test_util.h"

namespace {

std::vector<Listed> List(const std::string& pattern, bool* found = nullptr) {
  return ListEntries(pattern, found, [](const platform::WIN32_FIND_DATAA&) {});
}

TEST(FindFirstFileA, ListsEveryEntryWithTheDotEntriesFirst) {
  ScopedTempDir dir;
  for (const char* name : {"b.c", "A.c", "_x", "Z", "a", ".hidden"}) WriteFile(dir.Join(name), "");
  MakeDirs(dir.Join("sub"));
  // Names sort by their upper-case form, so 'Z' comes before '_'.
  const std::vector<Listed> expected = {
      {".", true},    {"..", true},  {".hidden", false}, {"a", false},  {"A.c", false},
      {"b.c", false}, {"sub", true}, {"Z", false},       {"_x", false},
  };
  EXPECT_EQ(List(dir.Join("*.*")), expected);  // "*.*" matches names without a dot too
  EXPECT_EQ(List(dir.Join("*")), expected);
}

TEST(FindFirstFileA, APathListsItsOneEntry) {
  ScopedTempDir dir;
  WriteFile(dir.Join("sub\\Main.C"), "x");
  EXPECT_EQ(List(dir.Join("sub\\Main.C")), (std::vector<Listed>{{"Main.C", false}}));
  EXPECT_EQ(List(dir.Join("sub")), (std::vector<Listed>{{"sub", true}}));

  bool found = true;
  EXPECT_TRUE(List(dir.Join("missing.c"), &found).empty());
  EXPECT_FALSE(found);
  EXPECT_TRUE(List(dir.Join("missing\\*.*"), &found).empty());
  EXPECT_FALSE(found);
}

}  // namespace
