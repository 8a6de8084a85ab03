// End-to-end runs of /git:A..B and /git:A...B over histories that the tests
// make with git: each changed file's lines equal git's numstat, and each
// line's class is the one the plain classifier gives it in its whole file,
// with git's own hunks.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "engine/reference_counter.h"
#include "test_util.h"

namespace {

// Runs `script` with bash in `dir`, git reading no configuration of the user
// or the system. Returns what it wrote to standard output.
std::string Shell(const std::string& dir, const std::string& script) {
  RunResult r = RunProgram(
      "bash",
      {"-c",
       "set -e; export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null"
       " GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@t"
       " GIT_AUTHOR_DATE='2026-01-01 00:00 +0000' GIT_COMMITTER_DATE='2026-01-01 00:00 +0000';"
       " cd \"$0\"; " +
           script,
       dir});
  EXPECT_EQ(r.status, 0) << script << "\n" << r.err;
  return r.out;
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
  // symbolic link: removed), new, slide, turned.c/inner.c and turned.c,
  // file2dir.js and file2dir.js/x.js, d.java; mode.c changed its mode alone,
  // .hidden is never entered and the text file is not counted.
  std::size_t files = 0;
  ExpectChangeAsGitHasIt(repo, "a", "b", &files);
  EXPECT_EQ(files, 17u);
  // And the other way round: every addition a removal.
  ExpectChangeAsGitHasIt(repo, "b", "a", &files);
  EXPECT_EQ(files, 17u);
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
