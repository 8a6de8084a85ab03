// Tests for which files are counted.
#include "walk/source_file.h"

#include <gtest/gtest.h>

#include "app/console.h"

namespace {

// Runs one table of names through IsSourceFile twice, first with no flags and then with
// OPT_NOHEADER, where the header extensions must drop out. The flags travel through the global
// g_console, so each expectation depends on the assignment just before it.
struct NameCase {
  const char* name;
  bool counted;
  bool countedWithoutHeaders;
};

TEST(SourceFileTest, ExtensionDecides) {
  // Only the text after the last dot decides: archive.tar.c counts, a.c.bak does not.
  const NameCase cases[] = {
      {"A.CPP", true, true},        {"x.H", true, false},          {"Main.Java", true, true},
      {"page.PHP4", true, true},    {"x.h", true, false},          {"x.hpp", true, false},
      {"x.hxx", true, false},       {"x.c", true, true},           {"x.cxx", true, true},
      {"x.cs", true, true},         {"x.php", true, true},         {"x.php3", true, true},
      {"x.php5", true, true},       {"x.js", true, true},          {"noext", false, false},
      {"Makefile", false, false},   {"archive.tar.c", true, true}, {"a.c.bak", false, false},
      {".h", true, false},          {"file.", false, false},       {"x.cppx", false, false},
      {"x.jsx", false, false},      {"x.php6", false, false},      {"x.p", false, false},
      {"x.jav", false, false},      {"x.cc", false, false},        {"x.ts", false, false},
      {"dir.c/readme", false, false},
  };
  for (const NameCase& c : cases) {
    g_console.flags = 0;
    EXPECT_EQ(IsSourceFile(c.name), c.counted) << c.name;
    g_console.flags = OPT_NOHEADER;
    EXPECT_EQ(IsSourceFile(c.name), c.countedWithoutHeaders) << c.name;
  }
  // Cleared again because the global outlives this test and would change results in later ones.
  g_console.flags = 0;
}

}  // namespace
