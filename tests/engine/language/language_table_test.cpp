// Tests for the language table: what it holds, and which language an
// extension that several claim goes to.
#include "engine/language/language_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/languages.h"

namespace {

TEST(LanguageTableTest, HoldsTheLanguagesOfPublicRepositories) {
  EXPECT_GE(LanguageTable().size(), 60u);
  for (const char* name :
       {"TypeScript", "Python", "Go",         "Rust",        "Ruby",     "Shell",   "Kotlin",
        "Swift",      "Scala",  "Dart",       "Objective-C", "Lua",      "Perl",    "R",
        "Haskell",    "Elixir", "Clojure",    "OCaml",       "F#",       "Julia",   "Zig",
        "SQL",        "HTML",   "CSS",        "SCSS",        "XML",      "YAML",    "TOML",
        "Makefile",   "CMake",  "Dockerfile", "PowerShell",  "Assembly", "Fortran", "Visual Basic",
        "MATLAB",     "Groovy", "C",          "C++",         "C#",       "Java",    "JavaScript",
        "PHP"})
    EXPECT_NE(FindLanguageByName(name), nullptr) << name;
  // The eight names of a run without /type lead the table, in their order.
  for (int i = 0; i < LANGUAGE_COUNT; ++i) EXPECT_STREQ(LanguageTable()[i].name, kLanguageNames[i]);
  std::set<std::string> names;
  for (const CLanguage& language : LanguageTable()) {
    EXPECT_TRUE(names.insert(language.name).second) << language.name;
    EXPECT_TRUE(*language.extensions || *language.fileNames) << language.name;
    EXPECT_TRUE(*language.lineComments || language.blocks[0].open) << language.name;
  }
}

// Each extension stands in one entry, but for those the table says several
// languages claim; the first of those a run counts takes the files.
TEST(LanguageTableTest, ExtensionsClaimedTwiceGoByTheTablesRule) {
  std::map<std::string, std::set<std::string>> claims;
  for (const CLanguage& language : LanguageTable())
    ForEachWord(language.extensions, [&](const char* word, std::size_t size) {
      claims[std::string(word, size)].insert(language.name);
    });
  const std::map<std::string, std::set<std::string>> shared = {
      {"m", {"Objective-C", "MATLAB"}},
      {"pl", {"Perl", "Prolog"}},
      {"cls", {"TeX", "Visual Basic"}},
  };
  for (const auto& [extension, languages] : claims)
    if (languages.size() > 1) {
      EXPECT_EQ(shared.at(extension), languages) << extension;
    }
  const struct {
    const char* file;
    const char* all;   // its language with every language counted
    const char* only;  // the one counted when only it is named
  } cases[] = {
      {"x.m", "Objective-C", "MATLAB"}, {"x.pl", "Perl", "Prolog"},
      {"x.cls", "TeX", "Visual Basic"}, {"x.h", "C/C++ Header", "C/C++ Header"},
      {"x.v", "Verilog", "Verilog"},    {"X.CC", "C++", "C++"},
  };
  std::vector<const char*> allNames;
  std::vector<const CLanguage*> all;
  for (const CLanguage& language : LanguageTable()) {
    allNames.push_back(language.name);
    all.push_back(&language);
  }
  const CLanguageList everything(allNames, all);
  for (const auto& c : cases) {
    const SourceLanguage id = everything.FindFile(c.file, true);
    ASSERT_NE(id, LANGUAGE_NONE) << c.file;
    EXPECT_STREQ(everything.Name(id), c.all) << c.file;
    const CLanguage* only = FindLanguageByName(c.only);
    const CLanguageList one({only->name}, {only});
    EXPECT_EQ(one.FindFile(c.file, true), 0) << c.file;
  }
  // Exact names first: Makefile and CMakeLists.txt, whose case counts.
  EXPECT_STREQ(everything.Name(everything.FindFile("CMakeLists.txt", true)), "CMake");
  EXPECT_STREQ(everything.Name(everything.FindFile("Makefile", true)), "Makefile");
  EXPECT_EQ(everything.FindFile("MAKEFILE", true), LANGUAGE_NONE);
  EXPECT_EQ(everything.FindFile("x.h", false), LANGUAGE_NONE);
}

}  // namespace
