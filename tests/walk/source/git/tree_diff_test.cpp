// End-to-end runs of /git:A..B and /git:A...B over histories that the tests
// make with git: each changed file's lines equal git's numstat, and each
// line's class is the one the plain classifier gives it in its whole file,
// with git's own hunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "engine/reference_counter.h"
#include "test_util.h"
#include "walk/source/git/git_shell.h"

namespace {

std::string Shell(const std::string& dir, const std::string& script) {
  return GitShell(dir, script);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// A repository "repo" in `dir` whose tags a and b hold every kind of change
// between them; b's first parent is a.
void MakeHistory(const std::string& dir) {
  Shell(dir,
        "git init -q -b main repo && cd repo\n"
        "mkdir -p src turned.c keep deep/er/est .hidden docs\n"
        // Edits inside and across block comments.
        "printf '/* header\\n * text\\n */\\nint a;\\n/* one */ int b;\\nint c; /* two\\n"
        "   more */\\nint d;\\n' > src/block.c\n"
        // Lines that become comments when a /* is added above them.
        "printf 'int a;\\nint b;\\nint c;\\n' > src/shift.c\n"
        "printf 'int a;\\r\\n// c\\r\\n\\r\\nint b;\\r\\n' > src/crlf.c\n"
        "printf 'int a;\\r\\nint b;\\r\\n' > src/tolf.c\n"
        "printf '#define G 1\\n' > src/gone.h\n"
        "printf 'int m;\\n' > src/mode.c\n"
        "printf 'int m;\\n' > src/modeedit.c\n"
        "printf 'int a;\\n\\0bin\\n' > src/bin.c\n"
        "printf 'int a;\\nint b;\\x1a tail\\nafter\\n' > src/eot.c\n"
        "printf 'int a;' > src/noeol.c\n"
        "printf 'int link;\\n' > src/link.c\n"
        "printf 'int i;\\n' > turned.c/inner.c\n"
        "printf 'var f;\\n' > file2dir.js\n"
        "printf 'int same;\\n' > keep/same.c\n"
        "printf 'class D {\\n}\\n' > deep/er/est/d.java\n"
        "printf 'int h;\\n' > .hidden/h.c\n"
        "printf 'text\\n' > docs/readme.txt\n"
        // Two functions, between which a third is added: the added lines
        // could stand at several places among equal lines, and git's indent
        // heuristic picks one.
        "printf 'void f() {\\n}\\n\\nvoid g() {\\n}\\n' > src/slide.cpp\n"
        // Two lines added where either of two pairs could be the added
        // one, of other classes: git's indent heuristic takes the first.
        "printf 'a\\n    a\\n*/\\n\\n' > src/indent.c\n"
        "git add -A && git commit -qm a && git tag a\n"
        "printf '/* header\\n * new text\\n */\\nint a;\\n/* one */ int b; /* opens\\nint c; two\\n"
        "   more */\\nint d; // end\\n' > src/block.c\n"
        "printf '/*\\nint a;\\nint b;\\nint c;\\n*/\\n' > src/shift.c\n"
        "printf 'int a;\\r\\n// c, longer\\r\\n\\r\\nint b;\\r\\nint e;\\r\\n' > src/crlf.c\n"
        "printf 'int a;\\nint b;\\n' > src/tolf.c\n"
        "git rm -q src/gone.h\n"
        "chmod +x src/mode.c src/modeedit.c && printf '// edited\\n' >> src/modeedit.c\n"
        "printf 'int a;\\n\\0bin\\nint more;\\n' > src/bin.c\n"
        "printf 'int a;\\nint b; /*\\x1a tail\\nchanged\\nafter\\n' > src/eot.c\n"
        "printf 'int a;\\nint b;' > src/noeol.c\n"
        "rm src/link.c && ln -s block.c src/link.c\n"
        "printf 'namespace N {}\\n' > src/new.cs\n"
        "git rm -qr turned.c && printf 'int t; // now a file\\n' > turned.c\n"
        "git rm -q file2dir.js && mkdir file2dir.js && printf 'var x;\\n' > file2dir.js/x.js\n"
        "printf 'class D {\\n  int x;\\n}\\n' > deep/er/est/d.java\n"
        "printf 'int h2;\\n' > .hidden/h.c && printf 'more\\n' >> docs/readme.txt\n"
        "printf 'void f() {\\n}\\n\\nvoid h() {\\n}\\n\\nvoid g() {\\n}\\n' > src/slide.cpp\n"
        "printf 'a\\n/*\\na\\n    a\\n*/\\n\\n' > src/indent.c\n"
        "git add -A && git commit -qm b && git tag b\n");
}

// A line's class, as the plain classifier sorts it, in the order of the
// CSV's columns.
enum class RefClass { kCode, kDirective, kComment, kEmptyComment, kEmpty };

// The class of every line the reader counts in `contents`: the reference
// reader's text-mode translation, then the reference classifier line by
// line. The translation keeps every line feed before a 0x1A, so line i is
// git's line i.
std::vector<RefClass> ReferenceLineClasses(const std::string& contents) {
  std::string text;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    if (contents[i] == 0x1A) break;
    if (contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') continue;
    text += contents[i];
  }
  std::vector<RefClass> classes;
  int inBlockComment = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t lf = text.find('\n', start);
    std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    start = lf == std::string::npos ? text.size() : lf + 1;
    line = line.substr(0, line.find('\0'));
    while (!line.empty() && ReferenceIsWhiteSpace(line.back())) line.pop_back();
    std::size_t lead = 0;
    while (lead < line.size() && ReferenceIsWhiteSpace(line[lead])) ++lead;
    CLineStats s;
    ReferenceClassifyLine(line.substr(lead), inBlockComment, s);
    classes.push_back(s.directiveLines      ? RefClass::kDirective
                      : s.codeLines         ? RefClass::kCode
                      : s.commentLines      ? RefClass::kComment
                      : s.emptyCommentLines ? RefClass::kEmptyComment
                                            : RefClass::kEmpty);
  }
  return classes;
}

// The twelve numbers of a CSV row: lines and the five classes (lines of
// code without directives) added, then removed.
using ChangeNumbers = std::vector<std::string>;

void AddLine(const std::vector<RefClass>& classes, std::size_t number, std::vector<long>& sums) {
  sums[0] += 1;  // a line past a 0x1A has no class, but is one of git's lines
  if (number < classes.size()) sums[1 + static_cast<int>(classes[number])] += 1;
}

// What the reference expects for the change from blob `from` to blob `to`
// (the empty blob for a side without the file): git's own hunks (git diff
// -U0 of the two blobs), each line in the class of its whole file; empty
// fields for a binary file, whose lines git does not show.
ChangeNumbers ReferenceChange(const std::string& repo, const std::string& from,
                              const std::string& to) {
  const std::string before = Shell(repo, "git cat-file blob " + from);
  const std::string after = Shell(repo, "git cat-file blob " + to);
  const std::string patch = Shell(repo, "git diff -U0 --no-color --no-ext-diff " + from + " " + to);
  if (patch.find("\nBinary files ") != std::string::npos) return ChangeNumbers(12, "");
  const std::vector<RefClass> beforeClasses = ReferenceLineClasses(before);
  const std::vector<RefClass> afterClasses = ReferenceLineClasses(after);
  std::vector<long> added(6), removed(6);
  for (const std::string& line : Split(patch, '\n')) {
    if (line.rfind("@@ -", 0) != 0) continue;
    long oldStart = 0, oldCount = 1, newStart = 0, newCount = 1;
    const std::string ranges = line.substr(3, line.find(" @@") - 3);
    const std::size_t plus = ranges.find(" +");
    auto parse = [](const std::string& range, long* start, long* count) {
      const std::size_t comma = range.find(',');
      *start = std::stol(range.substr(0, comma));
      if (comma != std::string::npos) *count = std::stol(range.substr(comma + 1));
    };
    parse(ranges.substr(1, plus - 1), &oldStart, &oldCount);
    parse(ranges.substr(plus + 2), &newStart, &newCount);
    for (long i = 0; i < oldCount; ++i) AddLine(beforeClasses, oldStart - 1 + i, removed);
    for (long i = 0; i < newCount; ++i) AddLine(afterClasses, newStart - 1 + i, added);
  }
  ChangeNumbers numbers;
  for (const std::vector<long>* side : {&added, &removed})
    for (long n : *side) numbers.push_back(std::to_string(n));
  return numbers;
}

// A changed file as the run shows it.
struct ShownChange {
  std::string status;
  std::string language;
  ChangeNumbers numbers;
};

// Reads the rows of a change CSV, by path relative to `root`.
std::map<std::string, ShownChange> ReadChangeCsv(const std::string& csv, const std::string& root) {
  std::map<std::string, ShownChange> rows;
  std::vector<std::string> lines = Split(csv, '\n');
  EXPECT_FALSE(lines.empty());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields = Split(line + ",", ',');  // keeps a last empty field
    EXPECT_EQ(fields.size(), 15u) << line;
    if (fields.size() != 15u) continue;
    EXPECT_EQ(fields[0].rfind(root + "/", 0), 0u) << line;
    rows[fields[0].substr(root.size() + 1)] = {fields[1], fields[2],
                                               ChangeNumbers(fields.begin() + 3, fields.end())};
  }
  return rows;
}

bool IsCountedName(const std::string& path) {
  static const std::set<std::string> kExtensions = {
      "c", "h", "cpp", "cxx", "hpp", "hxx", "cs", "java", "js", "php", "php3", "php4", "php5"};
  const std::string name = path.substr(path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 && kExtensions.count(name.substr(dot + 1)) != 0;
}

// Holds every file of `quorrel repo /s /git:FROM..TO` against git: the
// files listed are those git's raw diff shows as changed bytes of a regular
// file that the walk counts (a counted extension, no directory whose name
// begins with a dot), with git's status, and each one's numbers equal
// git's numstat and the reference's classes. Stores the number of files.
void ExpectChangeAsGitHasIt(const std::string& repo, const std::string& from, const std::string& to,
                            std::size_t* files) {
  RunResult run = RunQuorrel({repo, "/s", "/git:" + from + ".." + to, "/f:csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::map<std::string, ShownChange> shown = ReadChangeCsv(run.out, repo);

  // git's count of each file's lines, "-" for a binary file.
  std::map<std::string, std::vector<std::string>> numstat;
  const std::vector<std::string> counts =
      Split(Shell(repo, "git diff --numstat --no-renames -z " + from + " " + to), '\0');
  for (const std::string& record : counts) {
    const std::vector<std::string> parts = Split(record, '\t');
    if (parts.size() == 3) numstat[parts[2]] = parts;
  }
  const std::string emptyBlob = Shell(repo, "git hash-object -w --stdin </dev/null");
  std::map<std::string, ShownChange> expected;
  const std::vector<std::string> fields =
      Split(Shell(repo, "git diff --raw --no-renames --no-abbrev -z " + from + " " + to), '\0');
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
    // ":100644 100755 OLD NEW M" then the path.
    const std::vector<std::string> head = Split(fields[i].substr(1), ' ');
    const std::string& path = fields[i + 1];
    const bool regularBefore = head[0] == "100644" || head[0] == "100755";
    const bool regularAfter = head[1] == "100644" || head[1] == "100755";
    if (!IsCountedName(path) || ("/" + path).find("/.") != std::string::npos) continue;
    if (!regularBefore && !regularAfter) continue;
    if (regularBefore && regularAfter && head[2] == head[3]) continue;  // the mode alone
    ShownChange change;
    change.status = !regularBefore ? "added" : !regularAfter ? "removed" : "modified";
    change.numbers = ReferenceChange(repo, regularBefore ? head[2] : emptyBlob.substr(0, 40),
                                     regularAfter ? head[3] : emptyBlob.substr(0, 40));
    expected[path] = change;
    // Where a side is a symbolic link, git counts its target as a line; the
    // walk does not follow links, so only the file's side is git's.
    auto shownChange = shown.find(path);
    auto git = numstat.find(path);
    ASSERT_NE(git, numstat.end()) << path;
    if (shownChange == shown.end()) continue;
    const bool binary = git->second[0] == "-";
    if (regularAfter) {
      EXPECT_EQ(shownChange->second.numbers[0], binary ? "" : git->second[0]) << path;
    }
    if (regularBefore) {
      EXPECT_EQ(shownChange->second.numbers[6], binary ? "" : git->second[1]) << path;
    }
  }
  std::set<std::string> shownPaths, expectedPaths;
  for (const auto& [path, change] : shown) shownPaths.insert(path);
  for (const auto& [path, change] : expected) expectedPaths.insert(path);
  EXPECT_EQ(shownPaths, expectedPaths);
  for (const auto& [path, change] : expected) {
    auto it = shown.find(path);
    if (it == shown.end()) continue;
    EXPECT_EQ(it->second.status, change.status) << path;
    EXPECT_EQ(it->second.numbers, change.numbers) << path;
  }
  *files = shown.size();
}

TEST(TreeDiffEndToEnd, EveryKindOfChangeAsGitAndTheClassifierHaveIt) {
  ScopedTempDir dir;
  MakeHistory(dir.path());
  const std::string repo = dir.Join("repo");
  // block, shift, crlf, tolf, gone, modeedit, bin, eot, noeol, link (now a
  // symbolic link: removed), new, slide, indent, turned.c/inner.c and turned.c,
  // file2dir.js and file2dir.js/x.js, d.java; mode.c changed its mode alone,
  // .hidden is never entered and the text file is not counted.
  std::size_t files = 0;
  ExpectChangeAsGitHasIt(repo, "a", "b", &files);
  EXPECT_EQ(files, 18u);
  // And the other way round: every addition a removal.
  ExpectChangeAsGitHasIt(repo, "b", "a", &files);
  EXPECT_EQ(files, 18u);
}

TEST(TreeDiffEndToEnd, ALineWhoseClassAloneChangedIsNotInTheChange) {
  ScopedTempDir dir;
  MakeHistory(dir.path());
  RunResult r = RunQuorrel({dir.Join("repo/src/shift.c"), "/git:a..b", "/f:csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The "/*" and "*/" around three code lines: two empty comment lines
  // added, none removed, though the three now count as comment lines.
  EXPECT_EQ(r.out,
            "path,status,language,addedLines,addedCode,addedDirectives,addedComments,"
            "addedEmptyComments,addedEmpty,removedLines,removedCode,removedDirectives,"
            "removedComments,removedEmptyComments,removedEmpty\r\n" +
                dir.Join("repo/src/shift.c") + ",modified,C,2,0,0,0,2,0,0,0,0,0,0,0\r\n");
}

}  // namespace

// A repository "repo" in `dir`: tag a, then tag b on main, and the branch
// topic from a with a commit of its own; an orphan branch shares nothing.
void MakeSmallHistory(const std::string& dir) {
  Shell(dir,
        "git init -q -b main repo && cd repo && mkdir -p src lib\n"
        "printf 'int a;\\n' > src/a.c && printf '#define B\\n' > lib/b.h\n"
        "printf 'top;\\n' > top.c\n"
        "git add -A && git commit -qm a && git tag a\n"
        "printf 'int a;\\n// note\\nint c;\\n' > src/a.c && git rm -q lib/b.h\n"
        "printf 'var n;\\n\\n' > src/n.js\n"
        "git add -A && git commit -qm b && git tag b\n"
        "git checkout -q -b topic a && printf '/* t */\\n' > lib/t.h\n"
        "git add -A && git commit -qm t\n"
        "git checkout -q --orphan lone && git rm -qrf . && printf 'x;\\n' > x.c\n"
        "git add -A && git commit -qm lone && git checkout -q main\n");
}

TEST(TreeDiffEndToEnd, TextShowsTheChangedFilesAndTheSummary) {
  ScopedTempDir dir;
  MakeSmallHistory(dir.path());
  const std::string repo = dir.Join("repo");
  RunResult verbose = RunQuorrel({repo, "/s", "/v", "/git:a..b"});
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_EQ(verbose.err, "");
  EXPECT_EQ(verbose.out, kBanner +
                             "Verbose mode enabled.\n"
                             "Processing files in sub-directories.\n"
                             "\n"
                             "Changes of " +
                             repo +
                             " (a..b)\n"
                             "\n"
                             "Changes in path: " +
                             repo +
                             "/lib\n"
                             "\n"
                             "b.h (removed)\n"
                             "-----------------------------------------------\n"
                             "  Number of lines of code:        +0 -0\n"
                             "  Number of directive lines:      +0 -1\n"
                             "  Number of empty lines:          +0 -0\n"
                             "  Number of comment lines:        +0 -0\n"
                             "  Number of empty comment lines:  +0 -0\n"
                             "  -------------------------------------------\n"
                             "  Total number of lines:          +0 -1\n"
                             "-----------------------------------------------\n"
                             "\n"
                             "1 file(s) changed.\n"
                             "\n"
                             "Changes in path: " +
                             repo +
                             "/src\n"
                             "\n"
                             "a.c (modified)\n"
                             "-----------------------------------------------\n"
                             "  Number of lines of code:        +1 -0\n"
                             "  Number of directive lines:      +0 -0\n"
                             "  Number of empty lines:          +0 -0\n"
                             "  Number of comment lines:        +1 -0\n"
                             "  Number of empty comment lines:  +0 -0\n"
                             "  -------------------------------------------\n"
                             "  Total number of lines:          +2 -0\n"
                             "-----------------------------------------------\n"
                             "\n"
                             "n.js (added)\n"
                             "-----------------------------------------------\n"
                             "  Number of lines of code:        +1 -0\n"
                             "  Number of directive lines:      +0 -0\n"
                             "  Number of empty lines:          +1 -0\n"
                             "  Number of comment lines:        +0 -0\n"
                             "  Number of empty comment lines:  +0 -0\n"
                             "  -------------------------------------------\n"
                             "  Total number of lines:          +2 -0\n"
                             "-----------------------------------------------\n"
                             "\n"
                             "2 file(s) changed.\n"
                             "\n"
                             "Global Summary of the change\n"
                             "-----------------------------------------------\n"
                             "  Number of lines of code:        +2 -0\n"
                             "  Number of directive lines:      +0 -1\n"
                             "  Number of empty lines:          +1 -0\n"
                             "  Number of comment lines:        +1 -0\n"
                             "  Number of empty comment lines:  +0 -0\n"
                             "  -------------------------------------------\n"
                             "  Total number of lines:          +4 -1\n"
                             "-----------------------------------------------\n"
                             "  Files added:                     1\n"
                             "  Files removed:                   1\n"
                             "  Files modified:                  1\n"
                             "-----------------------------------------------\n"
                             "\n"
                             "3 file(s) changed.\n"
                             "\n"
                             "Done.\n");
  // Without /verbose, a dot per file under each heading.
  RunResult normal = RunQuorrel({repo, "/s", "/git:a..b"});
  const std::size_t summary = normal.out.find("Global Summary of the change");
  ASSERT_NE(summary, std::string::npos);
  EXPECT_EQ(normal.out.substr(0, summary),
            kBanner + "\nChanges of " + repo + " (a..b)\n\nChanges in path: " + repo +
                "/lib\n\n.\n\nChanges in path: " + repo + "/src\n\n..\n\n");
  EXPECT_EQ(normal.out.substr(summary), verbose.out.substr(verbose.out.find("Global Summary")));
}

TEST(TreeDiffEndToEnd, EqualCommitsMakeAnEmptyChange) {
  ScopedTempDir dir;
  MakeSmallHistory(dir.path());
  const std::string repo = dir.Join("repo");
  RunResult r = RunQuorrel({repo, "/s", "/git:b..main"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kBanner + "\nChanges of " + repo +
                       " (b..main)\n\n"
                       "Global Summary of the change\n"
                       "-----------------------------------------------\n"
                       "  Number of lines of code:        +0 -0\n"
                       "  Number of directive lines:      +0 -0\n"
                       "  Number of empty lines:          +0 -0\n"
                       "  Number of comment lines:        +0 -0\n"
                       "  Number of empty comment lines:  +0 -0\n"
                       "  -------------------------------------------\n"
                       "  Total number of lines:          +0 -0\n"
                       "-----------------------------------------------\n"
                       "  Files added:                     0\n"
                       "  Files removed:                   0\n"
                       "  Files modified:                  0\n"
                       "-----------------------------------------------\n"
                       "\n"
                       "0 file(s) changed.\n\nDone.\n");
  RunResult json = RunQuorrel({repo, "/s", "/git:HEAD..HEAD", "/f:json"});
  EXPECT_EQ(json.out, R"({"version":"1.3.11.2","path":")" + repo +
                          R"(","range":"HEAD..HEAD","directories":[],"languages":{},)"
                          R"("summary":{"files":0,"filesAdded":0,"filesRemoved":0,)"
                          R"("filesModified":0,"added":{"lines":0,"code":0,"directives":0,)"
                          R"("comments":0,"emptyComments":0,"empty":0},"removed":{"lines":0,)"
                          R"("code":0,"directives":0,"comments":0,"emptyComments":0,"empty":0}}})"
                          "\n");
}

// The rows of a change CSV, without the header and with `root` cut from
// each path.
std::string CsvRows(const RunResult& run, const std::string& root) {
  EXPECT_EQ(run.status, 0) << run.err;
  std::string rows;
  std::vector<std::string> lines = Split(run.out, '\n');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (line.rfind(root, 0) == 0) line = line.substr(root.size());
    rows += line + "\n";
  }
  return rows;
}

TEST(TreeDiffEndToEnd, ThreeDotsStartAtTheMergeBase) {
  ScopedTempDir dir;
  MakeSmallHistory(dir.path());
  const std::string repo = dir.Join("repo");
  // main...topic is a..topic: topic's own change alone.
  const std::string threeDots =
      CsvRows(RunQuorrel({repo, "/s", "/git:main...topic", "/f:c"}), repo);
  EXPECT_EQ(threeDots, "/lib/t.h,added,C/C++ Header,1,0,0,1,0,0,0,0,0,0,0,0\r\n");
  EXPECT_EQ(threeDots, CsvRows(RunQuorrel({repo, "/s", "/git:a..topic", "/f:c"}), repo));
  // main..topic also takes back what main did since.
  EXPECT_NE(threeDots, CsvRows(RunQuorrel({repo, "/s", "/git:main..topic", "/f:c"}), repo));
  // An empty end is HEAD, as for git.
  EXPECT_EQ(CsvRows(RunQuorrel({repo, "/s", "/git:a..", "/f:c"}), repo),
            CsvRows(RunQuorrel({repo, "/s", "/git:a..main", "/f:c"}), repo));
}

TEST(TreeDiffEndToEnd, TheWalksRulesApplyToBothTrees) {
  ScopedTempDir dir;
  MakeSmallHistory(dir.path());
  const std::string repo = dir.Join("repo");
  Shell(dir.path(), "git clone -q --bare repo bare.git");
  const std::string all = CsvRows(RunQuorrel({repo, "/s", "/git:a..b", "/f:c"}), repo);
  EXPECT_EQ(all,
            "/lib/b.h,removed,C/C++ Header,0,0,0,0,0,0,1,0,1,0,0,0\r\n"
            "/src/a.c,modified,C,2,1,0,1,0,0,0,0,0,0,0,0\r\n"
            "/src/n.js,added,JavaScript,2,1,0,0,0,1,0,0,0,0,0,0\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string path;  // where the run starts, below the repository
    std::string rows;
  } cases[] = {
      // Patterns and /noheader leave files out of both trees.
      {{"/s", "/exclude:lib/"},
       "",
       "/src/a.c,modified,C,2,1,0,1,0,0,0,0,0,0,0,0\r\n"
       "/src/n.js,added,JavaScript,2,1,0,0,0,1,0,0,0,0,0,0\r\n"},
      {{"/s", "/exclude:*.js"},
       "",
       "/lib/b.h,removed,C/C++ Header,0,0,0,0,0,0,1,0,1,0,0,0\r\n"
       "/src/a.c,modified,C,2,1,0,1,0,0,0,0,0,0,0,0\r\n"},
      {{"/s", "/noheader"},
       "",
       "/src/a.c,modified,C,2,1,0,1,0,0,0,0,0,0,0,0\r\n"
       "/src/n.js,added,JavaScript,2,1,0,0,0,1,0,0,0,0,0,0\r\n"},
      // Without /subdirs only the top directory's files, none changed.
      {{}, "", ""},
      // The path selects a sub-tree, or one file.
      {{"/s"},
       "/src",
       "/src/a.c,modified,C,2,1,0,1,0,0,0,0,0,0,0,0\r\n"
       "/src/n.js,added,JavaScript,2,1,0,0,0,1,0,0,0,0,0,0\r\n"},
      {{}, "/src/a.c", "/src/a.c,modified,C,2,1,0,1,0,0,0,0,0,0,0,0\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {repo + c.path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("/git:a..b");
    args.push_back("/f:c");
    EXPECT_EQ(CsvRows(RunQuorrel(args), repo), c.rows) << testing::PrintToString(args);
  }
  // A bare repository holds the same change.
  EXPECT_EQ(
      CsvRows(RunQuorrel({dir.Join("bare.git"), "/s", "/git:a..b", "/f:c"}), dir.Join("bare.git")),
      all);
}

TEST(TreeDiffEndToEnd, RangesThatNameNoChangeAreUsageErrors) {
  ScopedTempDir dir;
  MakeSmallHistory(dir.path());
  const std::string repo = dir.Join("repo");
  MakeDirs(dir.Join("repo/untracked"));
  struct Case {
    std::string path;
    std::string range;
    std::string error;
  } cases[] = {
      {repo, "a..nothing", "unknown revision range \"a..nothing\" for /git:A..B: "},
      {repo, "nothing...b", "unknown revision range \"nothing...b\" for /git:A..B: "},
      {repo, "a..b^{tree}", "\"b^{tree}\" in \"a..b^{tree}\" names no commit (/git:A..B)"},
      {repo, "a:src..b", "\"a:src\" in \"a:src..b\" names no commit (/git:A..B)"},
      {repo, "lone...main", "\"lone\" and \"main\" have no merge base for /git:A...B"},
      {repo + "/untracked", "a..b",
       "\"" + repo + "/untracked\" is in neither tree of \"a..b\" (/git:A..B)"},
  };
  for (const Case& c : cases) {
    RunResult r = RunQuorrel({c.path, "/s", "/git:" + c.range});
    EXPECT_EQ(r.status, kUsageErrorStatus) << c.range;
    EXPECT_EQ(r.out, "") << c.range;
    EXPECT_EQ(r.err.rfind("quorrel: " + c.error, 0), 0u) << r.err;
  }
  // The HTML page draws a count: a change has no page.
  RunResult html = RunQuorrel({repo, "/s", "/git:a..b", "/f:html"});
  EXPECT_EQ(html.status, kUsageErrorStatus);
  EXPECT_EQ(html.out, "");
  EXPECT_EQ(html.err,
            "quorrel: /format:html shows a count, not a change (/git:a..b); a change is text, json "
            "or csv\n");
}

TEST(TreeDiffEndToEnd, JsonMatchesTheSchemaAndSumsItsFiles) {
  ScopedTempDir dir;
  MakeHistory(dir.path());
  const std::string json = dir.Join("change.json");
  RunResult r = RunQuorrel({dir.Join("repo"), "/s", "/git:a..b", "/f:json"}, StdoutTo(json));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string script = R"(
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
validator = jsonschema.Draft202012Validator(schema)
doc = json.load(open(sys.argv[2], encoding='utf-8'))
errors = [e.message for e in validator.iter_errors(doc)]
assert not errors, errors
broken = json.loads(json.dumps(doc))
broken['directories'][0]['files'][0]['status'] = 'renamed'
assert not validator.is_valid(broken)
broken = json.loads(json.dumps(doc))
del broken['directories'][0]['files'][0]['added']['code']
assert not validator.is_valid(broken)
def add(total, part):
    for side in ('added', 'removed'):
        for k, v in part[side].items():
            total[side][k] = total[side].get(k, 0) + v
def empty():
    return {'added': {}, 'removed': {}}
summary, languages, statuses = empty(), {}, {'added': 0, 'removed': 0, 'modified': 0}
for d in doc['directories']:
    own = empty()
    assert d['files'] or d['errors'], d
    for f in d['files']:
        for side in ('added', 'removed'):
            s = f[side]
            assert s['lines'] >= s['code'] + s['directives'] + s['comments'] + s['emptyComments'] + s['empty']
            if f['binary']:
                assert s['lines'] == 0
        add(own, f)
        add(summary, f)
        add(languages.setdefault(f['language'], empty()), f)
        statuses[f['status']] += 1
    assert d['count'] == len(d['files'])
    assert {k: d[k] for k in ('added', 'removed')} == own, (d, own)
assert {k: doc['summary'][k] for k in ('added', 'removed')} == summary
assert doc['summary']['filesAdded'] == statuses['added']
assert doc['summary']['filesRemoved'] == statuses['removed']
assert doc['summary']['filesModified'] == statuses['modified']
assert doc['summary']['files'] == sum(statuses.values())
for name, l in doc['languages'].items():
    assert {k: l[k] for k in ('added', 'removed')} == languages[name], name
print(doc['summary']['files'], sum(1 for d in doc['directories'] for f in d['files'] if f['binary']))
)";
  RunResult check = RunProgram(
      "/usr/bin/python3",
      {"-c", script, std::string(QUORREL_SOURCE_DIR) + "/man/quorrel.schema.json", json});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "18 1\n");
}

TEST(TreeDiffEndToEnd, UnchangedSubTreesAreNeverRead) {
  ScopedTempDir dir;
  MakeHistory(dir.path());
  const std::string repo = dir.Join("repo");
  // The unchanged keep/ loses its tree object, and src/crlf.c its new blob:
  // the change reads the one and not the other.
  Shell(repo,
        "for object in $(git rev-parse a:keep b:src/crlf.c); do\n"
        "  rm -f .git/objects/${object:0:2}/${object:2}\n"
        "done\n");
  RunResult r = RunQuorrel({repo, "/s", "/git:a..b", "/f:csv"});
  EXPECT_EQ(r.status, 0);
  // The blob is a file error of its own, and the run goes on.
  EXPECT_EQ(r.err.rfind("\n" + repo + "/src/crlf.c: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  EXPECT_EQ(CsvRows(r, repo).find("/src/crlf.c,"), std::string::npos);
  EXPECT_NE(CsvRows(r, repo).find("/src/block.c,modified,"), std::string::npos);
  // A count of either tree does read keep/, and finds it missing.
  RunResult count = RunQuorrel({repo, "/s", "/git:a", "/f:csv"});
  EXPECT_NE(count.err.find(repo + "/keep: "), std::string::npos) << count.err;
  // Its heading, too, is left out of the text: only directories with a
  // changed file have one.
  RunResult text = RunQuorrel({repo, "/s", "/git:a..b"});
  EXPECT_EQ(text.out.find("Changes in path: " + repo + "/keep"), std::string::npos);
  EXPECT_NE(text.out.find("Changes in path: " + repo + "/deep/er/est\n"), std::string::npos);
  EXPECT_EQ(text.out.find("Changes in path: " + repo + "/deep/er\n"), std::string::npos);
}

// The first field of each row of a CSV document, with `root` cut off.
std::set<std::string> CsvPaths(const RunResult& run, const std::string& root) {
  std::set<std::string> paths;
  for (const std::string& row : Split(CsvRows(run, root), '\n'))
    if (!row.empty()) paths.insert(row.substr(0, row.find(',')));
  return paths;
}

TEST(TreeDiffEndToEnd, TreeEntriesAreTakenAsTheCountTakesThem) {
  // Modes whose permission bits say nothing of their type: a change from an
  // empty tree adds exactly the files that /git:REVISION counts, and one back
  // to it removes them.
  ScopedTempDir dir;
  Shell(dir.path(), kOddModesRepository);
  const std::string repo = dir.Join("repo");
  Shell(repo,
        "git update-ref refs/heads/empty $(git commit-tree $(git hash-object -t tree -w "
        "/dev/null) -m empty)\n");
  const std::set<std::string> counted =
      CsvPaths(RunQuorrel({repo, "/s", "/git:modes", "/f:c"}), repo);
  EXPECT_EQ(counted, (std::set<std::string>{"/a.c", "/b.c", "/c.c", "/e.c", "/u/d.c", "/v/d.c"}));
  const RunResult added = RunQuorrel({repo, "/s", "/git:empty..modes", "/f:c"});
  EXPECT_EQ(added.err, "");
  EXPECT_EQ(CsvPaths(added, repo), counted);
  EXPECT_EQ(CsvPaths(RunQuorrel({repo, "/s", "/git:modes..empty", "/f:c"}), repo), counted);
}

TEST(TreeDiffEndToEnd, BinaryFilesAreListedWithoutLines) {
  ScopedTempDir dir;
  MakeHistory(dir.path());
  const std::string file = dir.Join("repo/src/bin.c");
  RunResult text = RunQuorrel({file, "/v", "/git:a..b"});
  EXPECT_NE(text.out.find("\nChanges in path: " + file +
                          "\n\nbin.c (modified, binary: no lines counted)\n\n1 file(s) changed.\n"),
            std::string::npos)
      << text.out;
  RunResult csv = RunQuorrel({file, "/git:a..b", "/f:c"});
  EXPECT_EQ(CsvRows(csv, file), ",modified,C,,,,,,,,,,,,\r\n");
  RunResult json = RunQuorrel({file, "/git:a..b", "/f:j"});
  EXPECT_NE(json.out.find(R"("status":"modified","binary":true,"added":{"lines":0,)"),
            std::string::npos)
      << json.out;
}

// As in a count's documents, the paths of a change's documents begin with
// the path as typed, so two checkouts give documents that compare.
TEST(TreeDiffEndToEnd, DocumentPathsBeginWithThePathAsTyped) {
  ScopedTempDir dir;
  MakeHistory(dir.path());
  RunResult csv = RunQuorrel({"repo", "/s", "/git:a..b", "/f:c"}, InDirectory(dir.path()));
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find("\r\nrepo/src/block.c,modified,"), std::string::npos) << csv.out;
  EXPECT_EQ(csv.out.find(dir.path()), std::string::npos) << csv.out;
  RunResult json = RunQuorrel({"repo", "/s", "/git:a..b", "/f:j"}, InDirectory(dir.path()));
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find(R"("path":"repo/src/block.c")"), std::string::npos) << json.out;
  // The top-level path stays the one processed.
  EXPECT_NE(json.out.find("\"path\":\"" + dir.Join("repo") + "\""), std::string::npos);
}

// Under /type each changed line takes the class the language's own rules
// give it in its whole file, and the change of an added file holds what
// /git:B counts in it; the languages beyond the eight are named.
TEST(TreeDiffEndToEnd, UnderTypeLinesTakeTheirLanguagesClasses) {
  ScopedTempDir dir;
  Shell(dir.path(),
        "git init -q -b main repo && cd repo\n"
        "printf 'x = 1\\n' > tool.py && printf 'int a;\\n' > a.c\n"
        "git add -A && git commit -qm a && git tag a\n"
        "printf '#!/usr/bin/env python3\\nx = 1\\n\"\"\"Doc.\\n# in the docstring\\n\"\"\"\\n"
        "# a comment\\n' > tool.py\n"
        "printf 'all:\\n\\t@echo hi\\n# only\\n' > Makefile\n"
        "printf 's = \"\\\\\\\\\"; /* c */\\n' >> a.c\n"
        "git add -A && git commit -qm b && git tag b\n");
  const std::string repo = dir.Join("repo");
  EXPECT_EQ(
      CsvRows(RunQuorrel({repo, "/s", "/git:a..b", "/type:python,c,makefile", "/f:csv"}), repo),
      "/a.c,modified,C,1,1,0,0,0,0,0,0,0,0,0,0\r\n"
      "/Makefile,added,Makefile,3,2,0,1,0,0,0,0,0,0,0,0\r\n"
      "/tool.py,modified,Python,5,1,0,3,1,0,0,0,0,0,0,0\r\n");
  // An added file's lines are what the count of its commit gives it.
  RunResult count = RunQuorrel({repo + "/Makefile", "/git:b", "/type:makefile", "/f:csv"});
  EXPECT_NE(count.out.find(",Makefile,"), std::string::npos) << count.out;
  EXPECT_NE(count.out.find(",3,2,0,1,0,0"), std::string::npos) << count.out;
}
