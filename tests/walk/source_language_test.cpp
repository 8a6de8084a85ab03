// Tests for which files are counted.
#include "walk/source_language.h"

#include <gtest/gtest.h>

#include "app/console.h"

namespace {

// Checks two views of a file's extension: IsSourceFile says whether the file counts,
// FindSourceLanguage which language it belongs to. Both are tested with OPT_NOHEADER clear and set
// in the global g_console, which must be assigned before the calls that depend on it.
struct NameCase {
  const char* name;
  bool counted;
  bool countedWithoutHeaders;
};

TEST(SourceFileTest, ExtensionDecides) {
  const NameCase cases[] = {
      {"A.CPP", true, true},         {"x.H", true, false},
      {"Main.Java", true, true},     {"page.PHP4", true, true},
      {"x.h", true, false},          {"x.hpp", true, false},
      {"x.hxx", true, false},        {"x.c", true, true},
      {"x.cxx", true, true},         {"x.cs", true, true},
      {"x.php", true, true},         {"x.php3", true, true},
      {"x.php5", true, true},        {"x.js", true, true},
      {"noext", false, false},       {"Makefile", false, false},
      {"archive.tar.c", true, true}, {"a.c.bak", false, false},
      {".h", true, false},           {"file.", false, false},
      {"x.cppx", false, false},      {"x.jsx", false, false},
      {"x.php6", false, false},      {"x.p", false, false},
      {"x.jav", false, false},       {"x.cc", false, false},
      {"x.ts", false, false},        {"dir.c/readme", false, false},
  };
  // EXPECT_EQ does not stop the test, so every row runs and the streamed name tells which one
  // failed.
  for (const NameCase& c : cases) {
    g_console.flags = 0;
    EXPECT_EQ(IsSourceFile(c.name), c.counted) << c.name;
    g_console.flags = OPT_NOHEADER;
    EXPECT_EQ(IsSourceFile(c.name), c.countedWithoutHeaders) << c.name;
  }
  g_console.flags = 0;
}

// The header rows, such as a.H and a.hpp, need OPT_NOHEADER to be clear when this test starts.
TEST(SourceFileTest, ExtensionNamesTheLanguage) {
  const struct {
    const char* name;
    SourceLanguage language;
  } cases[] = {
      {"a.c", LANGUAGE_C},       {"a.H", LANGUAGE_C_HEADER},     {"a.cpp", LANGUAGE_CPP},
      {"a.CXX", LANGUAGE_CPP},   {"a.hpp", LANGUAGE_CPP_HEADER}, {"a.hxx", LANGUAGE_CPP_HEADER},
      {"a.cs", LANGUAGE_CSHARP}, {"a.java", LANGUAGE_JAVA},      {"a.js", LANGUAGE_JAVASCRIPT},
      {"a.php", LANGUAGE_PHP},   {"a.php3", LANGUAGE_PHP},       {"a.Php5", LANGUAGE_PHP},
      {"a.txt", LANGUAGE_NONE},
  };
  for (const auto& c : cases) EXPECT_EQ(FindSourceLanguage(c.name), c.language) << c.name;
  // The language value doubles as the index into kLanguageNames, so the enumerators and the names
  // must keep the same order.
  EXPECT_STREQ(kLanguageNames[LANGUAGE_C_HEADER], "C/C++ Header");
  g_console.flags = OPT_NOHEADER;
  // With headers off, a.hpp gives LANGUAGE_NONE, just as a.txt does.
  EXPECT_EQ(FindSourceLanguage("a.hpp"), LANGUAGE_NONE);
  g_console.flags = 0;
}

}  // namespace
