// End-to-end tests of /type: every language of a tree, by its own syntax;
// binary files passed over, byte order marks and UTF-16 read; the option's
// forms and errors, and its company of the other options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_util.h"
#include "run_document.h"
#include "test_util.h"

namespace {

// A tree of several languages; the counts of each file are in its comment.
void MakeMixedTree(const ScopedTempDir& dir) {
  // code 2 (a directive), comment 1, empty 1: "\\" ends its string.
  WriteFile(dir.Join("a.cc"), "#include <x>\nf(\"\\\\\", \"/*\");\n\n// c\n");
  // code 2 (the interpreter line), comment 1 (the docstring), empty comment
  // 1 ("#").
  WriteFile(dir.Join("b.py"), "#!/usr/bin/python3\n\"\"\"Doc.\"\"\"\nx = 1\n#\n");
  // code 2.
  WriteFile(dir.Join("c.ts"), "const a = '*/*';\nlet b = 2;\n");
  // code 1, comment 1.
  WriteFile(dir.Join("Makefile"), "# build\nall: ; cc a.cc\n");
  // Binary: a NUL in the first 8 KiB.
  WriteFile(dir.Join("d.c"), std::string("int x;\n\0\x01\x02", 10));
  // A UTF-8 byte order mark before a directive: code 1, a directive.
  WriteFile(dir.Join("e.h"), "\xEF\xBB\xBF#pragma once\n");
  // UTF-16 (little-endian, with its mark): code 1, comment 1.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("int y;\n// z\n")) utf16 += std::string{c, '\0'};
  WriteFile(dir.Join("f.java"), utf16);
  WriteFile(dir.Join("notes.txt"), "not a language\n");
}

TEST(TypeEndToEnd, CountsEveryLanguageByItsOwnSyntax) {
  ScopedTempDir dir;
  MakeMixedTree(dir);
  RunResult r = RunForDocument({dir.path(), "/type:all", "/f:csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  // path,language,bytes,characters,lines,code,directives,comments,emptyComments,empty
  EXPECT_EQ(
      r.out,
      "path,language,bytes,characters,lines,code,directives,comments,emptyComments,empty\r\n" +
          dir.Join("a.cc") + ",C++,34,30,4,1,1,1,0,1\r\n" + dir.Join("b.py") +
          ",Python,38,34,4,2,0,1,1,0\r\n" + dir.Join("c.ts") + ",TypeScript,28,26,2,2,0,0,0,0\r\n" +
          dir.Join("e.h") + ",C/C++ Header,16,12,1,0,1,0,0,0\r\n" + dir.Join("f.java") +
          ",Java,26,10,2,1,0,1,0,0\r\n" + dir.Join("Makefile") + ",Makefile,23,21,2,1,0,1,0,0\r\n");
  EXPECT_EQ(r.err, "");
}

TEST(TypeEndToEnd, BinaryFilesAreListedAsSkippedInJson) {
  ScopedTempDir dir;
  MakeMixedTree(dir);
  RunResult r = RunForDocument({dir.path(), "/type:c", "/f:json"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string path;  // as a JSON string, backslashes doubled
  for (char c : dir.Join("d.c")) path += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_NE(r.out.find("\"skipped\":[{\"name\":\"d.c\",\"path\":\"" + path +
                       "\",\"reason\":\"binary\"}]"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"summary\":{\"files\":0,"), std::string::npos) << r.out;
  // Without /type the document has no such list, as before.
  RunResult plain = RunForDocument({dir.path(), "/f:json"});
  EXPECT_EQ(plain.out.find("skipped"), std::string::npos);
  EXPECT_NE(plain.out.find("\"name\":\"d.c\""), std::string::npos);
}

TEST(TypeEndToEnd, NamesExtensionsAndRepeatsChooseTheLanguages) {
  ScopedTempDir dir;
  MakeMixedTree(dir);
  auto languages = [&](std::vector<std::string> options) {
    std::vector<std::string> args = {dir.path(), "/f:csv"};
    args.insert(args.end(), options.begin(), options.end());
    RunResult r = RunForDocument(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string names;
    for (std::size_t at = r.out.find("\r\n"); at != std::string::npos;
         at = r.out.find("\r\n", at + 2)) {
      const std::size_t comma = r.out.find(',', at);
      if (comma == std::string::npos) break;
      names += r.out.substr(comma + 1, r.out.find(',', comma + 1) - comma - 1) + ";";
    }
    return names;
  };
  EXPECT_EQ(languages({"/type:python,.ts"}), "Python;TypeScript;");
  EXPECT_EQ(languages({"/type:PYTHON", "/t:makefile"}), "Python;Makefile;");
  EXPECT_EQ(languages({"--type=c++"}), "C++;");
  EXPECT_EQ(languages({"/type:.cc", "/type:java"}), "C++;Java;");
  // Headers are still left out with /noheader.
  EXPECT_EQ(languages({"/type:all", "/noheader"}), "C++;Python;TypeScript;Java;Makefile;");
}

TEST(TypeEndToEnd, UnknownOrEmptyLanguagesAreUsageErrors) {
  ScopedTempDir dir;
  for (const char* option : {"/type:cobolt", "/type:", "/type:python,", "/type:.nosuch"}) {
    RunResult r = RunQuorrel({dir.path(), option});
    EXPECT_EQ(r.status, kUsageErrorStatus) << option;
    EXPECT_EQ(r.out, "") << option;
    EXPECT_EQ(r.err.rfind("quorrel: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_NE(RunQuorrel({dir.path(), "/type:cobolt"}).err.find("\"cobolt\""), std::string::npos);
}

TEST(TypeEndToEnd, ListsTheLanguagesKnown) {
  RunResult text = RunQuorrel({"/type:list"});
  ASSERT_EQ(text.status, 0);
  EXPECT_EQ(text.out.substr(0, text.out.find('\n') + 1), "C\t.c\t// /* */\n");
  EXPECT_NE(text.out.find("\nMakefile\t.mk .mak .make Makefile makefile GNUmakefile Kbuild\t#\n"),
            std::string::npos);
  EXPECT_NE(text.out.find("\nRust\t.rs\t// /* */\n"), std::string::npos);
  EXPECT_GE(std::count(text.out.begin(), text.out.end(), '\n'), 60);
  // The list needs no path, like the version.
  EXPECT_EQ(RunQuorrel({"/no/such/dir", "--type=list"}).out, text.out);
  RunResult json = RunForDocument({"/type:list", "/f:json"});
  ASSERT_EQ(json.status, 0);
  EXPECT_EQ(json.out.rfind("[{\"name\":\"C\",\"extensions\":[\"c\"],\"names\":[],"
                           "\"lineComments\":[\"//\"],\"blockComments\":[[\"/*\",\"*/\"]],"
                           "\"nested\":false},",
                           0),
            0u)
      << json.out.substr(0, 200);
  EXPECT_NE(json.out.find("{\"name\":\"Haskell\",\"extensions\":[\"hs\",\"lhs\"],\"names\":[],"
                          "\"lineComments\":[\"--\"],\"blockComments\":[[\"{-\",\"-}\"]],"
                          "\"nested\":true}"),
            std::string::npos);
}

TEST(TypeEndToEnd, GoesWithTheOtherOptions) {
  ScopedTempDir dir;
  MakeMixedTree(dir);
  WriteFile(dir.Join("sub/g.go"), "package g // c\n");
  RunResult r = RunQuorrel({dir.path(), "/s", "/type:all", "/exclude:*.py", "/languages"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("Python"), std::string::npos);
  const std::size_t table = r.out.find("Languages\n");
  ASSERT_NE(table, std::string::npos);
  // In the table's order, those with files.
  const std::string rows = r.out.substr(table);
  for (const char* name : {"C/C++ Header", "C++", "Java", "Go", "Makefile", "TypeScript"})
    EXPECT_NE(rows.find(std::string("\n  ") + name + " "), std::string::npos) << name;
  EXPECT_LT(rows.find("  C/C++ Header"), rows.find("  C++ "));
  EXPECT_LT(rows.find("  Go "), rows.find("  Makefile "));
  EXPECT_NE(r.out.find("6 file(s) processed."), std::string::npos) << r.out;
}

// The HTML report names the languages of the run's list, each with a colour
// of its own, those beyond the eight of a run without /type too.
TEST(TypeEndToEnd, TheHtmlReportShowsEveryLanguage) {
  ScopedTempDir dir;
  MakeMixedTree(dir);
  WriteFile(dir.Join("sub/g.go"), "package g // c\n");
  RunResult r = RunForDocument({dir.path(), "/s", "/type:all", "/f:html"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"Python", "TypeScript", "Makefile", "Go", "C++"})
    EXPECT_NE(r.out.find(std::string("</span>") + name + "</td>"), std::string::npos) << name;
  // Every swatch the page uses has its colour.
  const std::string swatch = "class=\"swatch s";
  std::size_t swatches = 0;
  for (std::size_t at = r.out.find(swatch); at != std::string::npos;
       at = r.out.find(swatch, at + 1)) {
    const std::size_t from = at + swatch.size();
    const std::string id = r.out.substr(from, r.out.find('"', from) - from);
    EXPECT_NE(r.out.find(".s" + id + "{background:"), std::string::npos) << id;
    ++swatches;
  }
  EXPECT_GE(swatches, 6u);
}

}  // namespace

#if !defined(_WIN32)  // Debian's Python with jsonschema
namespace {

// The schema takes the document of a run under /type: any language name,
// and the files passed over.
TEST(TypeEndToEnd, DocumentsKeepToTheSchema) {
  ScopedTempDir dir;
  MakeMixedTree(dir);
  const std::string json = dir.Join("out.json");
  ASSERT_EQ(RunQuorrel({dir.path(), "/s", "/type:all", "/f:json"}, StdoutTo(json)).status, 0);
  const std::string script = R"(
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
doc = json.load(open(sys.argv[2], encoding='utf-8'))
jsonschema.Draft202012Validator(schema).validate(doc)
print(' '.join(doc['languages']), len(doc['directories'][0]['skipped']))
)";
  RunResult check = RunProgram(
      "/usr/bin/python3",
      {"-c", script, std::string(QUORREL_SOURCE_DIR) + "/man/quorrel.schema.json", json});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "C/C++ Header C++ Java Makefile Python TypeScript 1\n");
}

}  // namespace
#endif

#if !defined(_WIN32)  // the Windows build has no /git
namespace {

// With /git only what the repository tracks, in every language.
TEST(TypeEndToEnd, CountsWhatGitTracks) {
  ScopedTempDir dir;
  const std::string repo = dir.Join("repo");
  RunResult made =
      RunProgram("sh",
                 {"-c",
                  "git init -q -b main repo && cd repo && printf 'print(1)  # c\\n' > a.py && "
                  "printf 'package a // c\\n' > b.go && git add a.py b.go && "
                  "git -c user.name=t -c user.email=t@t commit -qm one && "
                  "printf 'print(2)\\n' > untracked.py && printf 'x = 1\\n' > a.py"},
                 InDirectory(dir.path()));
  if (made.status == 127) GTEST_SKIP() << "no git here";
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string header =
      "path,language,bytes,characters,lines,code,directives,comments,emptyComments,empty\r\n";
  EXPECT_EQ(
      RunQuorrel({repo, "/git", "/type:all", "/f:csv"}).out,
      header + repo + "/a.py,Python,6,5,1,1,0,0,0,0\r\n" + repo + "/b.go,Go,15,14,1,1,0,0,0,0\r\n");
  EXPECT_EQ(RunQuorrel({repo, "/git:HEAD", "/type:python", "/f:csv"}).out,
            header + repo + "/a.py,Python,14,13,1,1,0,0,0,0\r\n");
}

}  // namespace
#endif
