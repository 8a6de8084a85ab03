// End-to-end tests of whole runs over trees built by the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "e2e_util.h"
#include "platform/platform.h"
#include "test_util.h"

namespace {

// Builds `levels` nested directories named `component` below `base`, with a
// file `file` holding `text` in each (none when `file` is empty). Works by
// descriptors, so the chain may go deeper than a path can name.
void MakeChain(const std::string& base, const std::string& component, int levels,
               const std::string& file, const std::string& text) {
#if defined(_WIN32)
  // The test's own file functions take paths of any length there.
  std::string path = base;
  // Each round makes one more level and writes through the full path again, so the path grows by a
  // separator plus the component every time.
  for (int i = 0; i < levels; ++i) {
    path += "\\" + component;
    MakeDirs(path);
    if (!file.empty()) WriteFile(path + "\\" + file, text);
  }
#else
  // From here on every name is resolved against the descriptor of the directory above it, so no
  // call sees more than one component. The ASSERT macros return from the function they stand in,
  // which is why this helper returns void.
  int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < levels; ++i) {
    ASSERT_EQ(mkdirat(fd, component.c_str(), 0755), 0);
    int next = openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY);
    // The parent is closed only after the child is open, and before the check, so a failed openat
    // leaves no descriptor behind. However deep the chain grows, at most two directory descriptors
    // are open at a time.
    close(fd);
    ASSERT_GE(next, 0);
    fd = next;
    // Without a file name the level stays a bare directory; fd already points at the new level, so
    // the next round goes on below it.
    if (file.empty()) continue;
    int out = openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    ASSERT_EQ(write(out, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(out);
  }
  close(fd);
#endif
}

// main.c, util.h, readme.txt, lib/lib.cpp and .git/hook.js.
void MakeDemoTree(const ScopedTempDir& dir) {
  // Six lines, 72 bytes as stored. The "actual" size leaves out the six line feeds and the two
  // blanks before "return", which makes 64. The return line counts as code in spite of its
  // trailing comment.
  WriteFile(dir.Join("main.c"),
            "#include <stdio.h>\n"
            "\n"
            "/* entry */\n"
            "int main(void) {\n"
            "  return 0;  // done\n"
            "}\n");
  // 16 bytes, 14 without the line feeds: one directive line and one empty comment line. Being a
  // header, it is the file that /noheader drops.
  WriteFile(dir.Join("util.h"), "#pragma once\n//\n");
  WriteFile(dir.Join("readme.txt"), "not counted\n");
  WriteFile(dir.Join("lib/lib.cpp"), "int f() { return 1; }\n");
  // Nothing in the expected outputs mentions this file or its directory, so a walk that entered
  // .git would change both the paths printed and the totals.
  WriteFile(dir.Join(".git/hook.js"), "var never = 1;\n");
}

// The sums run over main.c, util.h and lib.cpp: 72 + 16 + 22 = 110 bytes and 64 + 14 + 21 = 99
// actual. Directive lines are printed apart from code lines, so the five classes add up to the
// total: 4 + 2 + 1 + 1 + 1 = 9.
TEST(WalkEndToEnd, DemoTreeNormalMode) {
  ScopedTempDir dir;
  MakeDemoTree(dir);
  RunResult r = RunQuorrel({dir.path(), "/s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // One dot stands for each counted file, two in the top directory and one in lib; readme.txt gets
  // none. The whole text is compared, so a change to any blank line of the report fails here.
  EXPECT_EQ(r.out, kBanner + "\n" + "Processing path: " + dir.path() + "\n\n..\n\n" +
                       "Processing path: " + dir.Join("lib") + "\n\n.\n\n" +
                       "Global Summary (110 bytes, actual: 99 bytes)\n"
                       "-----------------------------------------------\n"
                       "  Number of lines of code:        4\n"
                       "  Number of directive lines:      2\n"
                       "  Number of empty lines:          1\n"
                       "  Number of comment lines:        1\n"
                       "  Number of empty comment lines:  1\n"
                       "  -------------------------------------------\n"
                       "  Total number of lines:          9\n"
                       "-----------------------------------------------\n"
                       "\n"
                       "3 file(s) processed.\n\nDone.\n");
}

// Without util.h the totals fall by its 16 bytes, 14 actual bytes and two lines: 110 to 94, 99 to
// 85 and 9 to 7. In verbose mode a summary for each file takes the place of the dots, and each
// directory closes with its own file count.
TEST(WalkEndToEnd, DemoTreeVerboseWithoutHeaders) {
  ScopedTempDir dir;
  MakeDemoTree(dir);
  RunResult r = RunQuorrel({dir.path(), "/s", "/v", "/noheader"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner +
                       "Verbose mode enabled.\n"
                       "Header files not parsed.\n"
                       "Processing files in sub-directories.\n"
                       "\n"
                       "Processing path: " +
                       dir.path() + "\n\n" +
                       "main.c (72 bytes, actual: 64 bytes)\n"
                       "-----------------------------------------------\n"
                       "  Number of lines of code:        3\n"
                       "  Number of directive lines:      1\n"
                       "  Number of empty lines:          1\n"
                       "  Number of comment lines:        1\n"
                       "  Number of empty comment lines:  0\n"
                       "  -------------------------------------------\n"
                       "  Total number of lines:          6\n"
                       "-----------------------------------------------\n"
                       "\n"
                       "1 file(s) processed.\n\n"
                       "Processing path: " +
                       dir.Join("lib") + "\n\n" +
                       "lib.cpp (22 bytes, actual: 21 bytes)\n"
                       "-----------------------------------------------\n"
                       "  Number of lines of code:        1\n"
                       "  Number of directive lines:      0\n"
                       "  Number of empty lines:          0\n"
                       "  Number of comment lines:        0\n"
                       "  Number of empty comment lines:  0\n"
                       "  -------------------------------------------\n"
                       "  Total number of lines:          1\n"
                       "-----------------------------------------------\n"
                       "\n"
                       "1 file(s) processed.\n\n"
                       "Global Summary (94 bytes, actual: 85 bytes)\n"
                       "-----------------------------------------------\n"
                       "  Number of lines of code:        4\n"
                       "  Number of directive lines:      1\n"
                       "  Number of empty lines:          1\n"
                       "  Number of comment lines:        1\n"
                       "  Number of empty comment lines:  0\n"
                       "  -------------------------------------------\n"
                       "  Total number of lines:          7\n"
                       "-----------------------------------------------\n"
                       "\n"
                       "2 file(s) processed.\n\nDone.\n");
}

TEST(WalkEndToEnd, HelpAndMissingPath) {
  ScopedTempDir dir;
  // Help wins over the other switches: no "Verbose mode enabled." line follows the banner, and the
  // current directory is not walked.
  RunResult help = RunQuorrel({"/?", "/v", "/s"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, kBanner + kSyntax);
  // A missing path together with /help still prints the syntax on standard output, but the status
  // and the message on standard error are those of the missing path.
  RunResult missing = RunQuorrel({dir.Join("missing"), "/help"});
  EXPECT_EQ(missing.status, kMissingPathStatus);
  EXPECT_EQ(missing.out, kBanner + kSyntax);
  EXPECT_EQ(missing.err, "quorrel: \"" + dir.Join("missing") + "\" does not exist\n");
}

TEST(WalkEndToEnd, SingleFilesAndEmptyDirectories) {
  ScopedTempDir dir;
  WriteFile(dir.Join("one.c"), "x;\n");
  WriteFile(dir.Join("readme.txt"), "x\n");
  MakeDirs(dir.Join("empty"));
  MakeDirs(dir.Join("lib.c"));  // a directory is never counted as a file

  RunResult file = RunQuorrel({dir.Join("one.c"), "/v", "/s"});
  // The 23 characters are "Verbose mode enabled." and two line feeds. The blank line must follow
  // at once, so /s on a single file does not announce sub-directories as it does for a directory.
  EXPECT_EQ(file.out.substr(0, kBanner.size() + 23), kBanner + "Verbose mode enabled.\n\n");
  EXPECT_NE(file.out.find("Processing path: " + dir.Join("one.c") + "\n\none.c (3 bytes"),
            std::string::npos);
  // The line feed before the number anchors it; without it "11 file(s) processed." would match as
  // well. Other tests here search for their counts the same way.
  EXPECT_NE(file.out.find("\n1 file(s) processed.\n\nGlobal Summary"), std::string::npos);

  // Naming a file outright does not make it a source file: the path is announced, but the
  // extension still decides and nothing is counted.
  RunResult text = RunQuorrel({dir.Join("readme.txt"), "/v"});
  EXPECT_EQ(text.out, kBanner + "Verbose mode enabled.\n\nProcessing path: " +
                          dir.Join("readme.txt") + "\n\n0 file(s) processed.\n\n" + EmptySummary());

  // Four line feeds in a row are two after the path, no dots, and the two that otherwise end the
  // row of dots.
  RunResult empty = RunQuorrel({dir.Join("empty")});
  EXPECT_EQ(empty.out,
            kBanner + "\nProcessing path: " + dir.Join("empty") + "\n\n\n\n" + EmptySummary());

  // Given as the argument itself, a directory with a source file's name is walked as a directory.
  // It is empty, so the count is 0 and the status still reports success.
  RunResult libc = RunQuorrel({dir.Join("lib.c"), "/s"});
  EXPECT_EQ(libc.status, 0);
  EXPECT_NE(libc.out.find("0 file(s) processed."), std::string::npos);
}

#if !defined(_WIN32)  // no file name holds a '*' there
TEST(WalkEndToEnd, FileNamedLikeAWildcardIsOneFile) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\n");
  WriteFile(dir.Join("b.c"), "b;\n");
  WriteFile(dir.Join("*.*"), "x\ny\n");
  WriteFile(dir.Join("*.c"), "x\ny\n");
  // Taken as a pattern, this name would bring in a.c and b.c. Taken literally it is one file whose
  // extension is no source extension, so the count is 0.
  RunResult stars = RunQuorrel({dir.Join("*.*"), "/v"});
  EXPECT_EQ(stars.out, kBanner + "Verbose mode enabled.\n\nProcessing path: " + dir.Join("*.*") +
                           "\n\n0 file(s) processed.\n\n" + EmptySummary());
  RunResult source = RunQuorrel({dir.Join("*.c"), "/v"});
  // "x\ny\n" has 4 bytes, 2 of them line feeds. a.c and b.c have 3 bytes each, so the size also
  // shows that the file read is the one named.
  EXPECT_NE(source.out.find("\n*.c (4 bytes, actual: 2 bytes)\n"), std::string::npos) << source.out;
  EXPECT_NE(source.out.find("\n1 file(s) processed.\n\nGlobal"), std::string::npos);
}
#endif

TEST(WalkEndToEnd, RelativePathAndCurrentDirectory) {
  ScopedTempDir dir;
  WriteFile(dir.Join("src/a.c"), "a;\n");
  RunResult r = RunQuorrel({"src"}, InDirectory(dir.path()));
  EXPECT_EQ(r.status, 0);
  // A relative argument is reported as a full path. RealPath is needed on the expected side
  // because the temporary directory may itself be reached through a link.
  EXPECT_NE(r.out.find("Processing path: " + RealPath(dir.Join("src")) + "\n\n.\n\n"),
            std::string::npos);
  // With no argument at all the current directory is walked; here that is src with its one file.
  RunResult none = RunQuorrel({}, InDirectory(dir.Join("src")));
  EXPECT_NE(none.out.find("1 file(s) processed."), std::string::npos);
}

#if !defined(_WIN32)  // no symbolic links for a test to make there
TEST(WalkEndToEnd, LinkLoopsAreNotFollowedRound) {
  ScopedTempDir dir;
  WriteFile(dir.Join("top/a.c"), "a;\n");
  WriteFile(dir.Join("top/sub/b.c"), "b;\n");
  // A link's target is resolved from the directory that holds the link, so all three links lead
  // back to top: "..", "../../top" from top/sub, and "." from top.
  ASSERT_EQ(symlink("..", dir.Join("top/sub/loop").c_str()), 0);
  ASSERT_EQ(symlink("../../top", dir.Join("top/sub/loop2").c_str()), 0);
  ASSERT_EQ(symlink(".", dir.Join("top/self").c_str()), 0);
  // A link to a directory outside the walk is still followed.
  WriteFile(dir.Join("other/c.c"), "c;\n");
  ASSERT_EQ(symlink("../other", dir.Join("top/other").c_str()), 0);
  RunResult r = RunQuorrel({dir.Join("top"), "/s"});
  EXPECT_EQ(r.status, 0);
  // The three are a.c, b.c and c.c. Entering top or sub a second time through a link would count
  // a.c or b.c again.
  EXPECT_NE(r.out.find("\n3 file(s) processed."), std::string::npos) << r.out;
  // The directory is reported under the link's path inside the walk, not under that of its target.
  EXPECT_NE(r.out.find("Processing path: " + dir.Join("top/other") + "\n"), std::string::npos);
}
#endif

TEST(WalkEndToEnd, PathsThatDoNotFitAreReportedAndSkipped) {
  ScopedTempDir dir;
  // A chain of directories whose full path passes the limit near its end,
  // with a source file at every level.
  const int levels = static_cast<int>(platform::MAX_PATH / 200 + 1);
  // Each level adds 201 bytes, a separator and 200 letters, so this many levels always pass the
  // limit. Were the limit 4096, there would be 21 levels and 4221 bytes below the base.
  MakeChain(dir.path(), std::string(200, 'd'), levels, "f.c", "f;\n");
  RunResult r = RunQuorrel({dir.path(), "/s"});
  EXPECT_EQ(r.status, 0);
  // Counts the files whose path still fits: the base, 201 bytes a level and 4 for "/f.c", strictly
  // below the limit to leave room for the closing NUL. With a limit of 4096 and a base of 20
  // bytes, level 20 gives 4044 and fits, level 21 gives 4245 and does not, so 20 files are
  // expected.
  std::size_t fitting = 0;
  for (int i = 0; i < levels; ++i)
    if (dir.path().size() + (i + 1) * 201 + 4 < platform::MAX_PATH) ++fitting;
  EXPECT_NE(r.out.find("\n" + std::to_string(fitting) + " file(s) processed."), std::string::npos)
      << r.out.substr(r.out.size() - 200);
  EXPECT_NE(r.err.find(": File name too long\n"), std::string::npos) << r.err;
  // Progress lines belong to standard output alone, even in a run that also reports errors.
  EXPECT_EQ(r.err.find("Processing"), std::string::npos);
}

TEST(WalkEndToEnd, DeepTreeDoesNotCrash) {
  ScopedTempDir dir;
  // As deep as a path can name: every level adds two bytes.
  int levels = static_cast<int>((platform::MAX_PATH - dir.path().size() - 10) / 2);
  // The empty file name leaves every level bare, so x.c at the bottom is the only file to find and
  // a count of 1 proves that the walk got there.
  MakeChain(dir.path(), "d", levels, "", "");
  std::string deepest = dir.path();
  for (int i = 0; i < levels; ++i) deepest += SystemPath("/d");
  WriteFile(deepest + SystemPath("/x.c"), "x;\n");
  RunResult r = RunQuorrel({dir.path(), "/s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\n1 file(s) processed."), std::string::npos);
}

TEST(WalkEndToEnd, StrangeNamesAndSpecialFiles) {
  ScopedTempDir dir;
#if defined(_WIN32)
  // No line feed in a name there, and no FIFO or link to make; é (0xE9 in
  // the ANSI code page 1252) reaches the output as its OEM byte 0x82.
  for (const char* name : {"100%done%s.c", "%n%n.c", "caf\xE9.c", "with blank.c"})
    WriteFile(dir.Join(name), "a;\n");
  // An empty file holds no lines but still counts as a processed file, here the fifth.
  WriteFile(dir.Join("empty.c"), "");
  RunResult r = RunQuorrel({dir.path(), "/v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (const char* name :
       {"100%done%s.c (", "%n%n.c (", "caf\x82.c (", "with blank.c (", "empty.c ("})
    EXPECT_NE(r.out.find(std::string("\n") + name), std::string::npos) << name;
  EXPECT_NE(r.out.find("\n5 file(s) processed.\n\n"), std::string::npos);
#else
  // The percent signs must come out unchanged; a name used as a printf format would be altered or
  // worse.
  WriteFile(dir.Join("100%done%s.c"), "a;\n");
  WriteFile(dir.Join("%n%n.c"), "a;\n");
  WriteFile(dir.Join("new\nline.c"), "a;\n");
  WriteFile(dir.Join("bad\xff\xfe.c"), "a;\n");
  WriteFile(dir.Join("with blank.c"), "a;\n");
  WriteFile(dir.Join("empty.c"), "");
  // Opening a FIFO for reading normally blocks until a writer comes, so a walk that tried to count
  // this one would hang. It has to be passed over by its type, in spite of its .c name.
  ASSERT_EQ(mkfifo(dir.Join("fifo.c").c_str(), 0644), 0);
  ASSERT_EQ(symlink("nowhere.c", dir.Join("dangling.c").c_str()), 0);
  RunResult r = RunQuorrel({dir.path(), "/v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The line feed before and the " (" after pin down the whole name, so a name cut short or
  // escaped does not match.
  for (const char* name : {"100%done%s.c (", "%n%n.c (", "new\nline.c (", "bad\xff\xfe.c (",
                           "with blank.c (", "empty.c ("})
    EXPECT_NE(r.out.find(std::string("\n") + name), std::string::npos) << name;
  // Six regular files; the FIFO and the dangling link are neither counted nor reported as errors.
  EXPECT_NE(r.out.find("\n6 file(s) processed.\n\n"), std::string::npos);
#endif
}

// Windows has no /dev/full, no shell to close a pipe with and no permission
// bits to lock a file with; its own tests of the standard streams and of a
// locked file stand in for these two.
#if !defined(_WIN32)
// A reader that has gone ends the run quietly; an output that cannot be
// written ends it with its error, not with a success.
TEST(WalkEndToEnd, BrokenOutputsEndTheRun) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\n");
  // Every write to /dev/full fails with ENOSPC, which gives the message expected below.
  RunResult full = RunQuorrel({dir.path()}, StdoutTo("/dev/full"));
  EXPECT_EQ(full.status, kUsageErrorStatus);
  EXPECT_EQ(full.err, "quorrel: standard output: No space left on device\n");
  // bash takes the first argument after the command text as $0, so the path needs no quoting of
  // its own. head leaves after one byte, and PIPESTATUS[0] gives the status of the program rather
  // than that of head.
  RunResult pipe = RunProgram("bash", {"-c",
                                       std::string("'") + QUORREL_BINARY +
                                           "' \"$0\" /s | head -c 1 >/dev/null;"
                                           " echo \"${PIPESTATUS[0]}\"",
                                       dir.path()});
  EXPECT_EQ(pipe.out, "0\n");
  // ">&-" closes standard output for this one command only, so echo can still report its status.
  RunResult closed = RunProgram(
      "bash", {"-c", std::string("'") + QUORREL_BINARY + "' \"$0\" >&-; echo $?", dir.path()});
  EXPECT_EQ(closed.out, "255\n");
  EXPECT_EQ(closed.err, "quorrel: standard output: Bad file descriptor\n");
}

// Permission bits stop no read for root, so these runs drop to an ordinary
// user for "Permission denied" to be real.
TEST(WalkEndToEnd, UnreadableFilesAndDirectories) {
  OtherUserDir dir;
  std::string tree = dir.Join("tree");
  WriteFile(tree + "/a.c", "a;\n");
  WriteFile(tree + "/b.c", "b;\n");
  WriteFile(tree + "/c.c", "c;\n");
  WriteFile(tree + "/locked/d.c", "d;\n");
  WriteFile(tree + "/zz/e.c", "e;\n");
  dir.OpenToOtherUser();
  // The bits are cleared only once the tree is complete, since an ordinary user could not create
  // d.c in a directory already locked.
  ASSERT_EQ(chmod((tree + "/b.c").c_str(), 0), 0);
  ASSERT_EQ(chmod((tree + "/locked").c_str(), 0), 0);
  // Root passes the access check whatever the bits say, so the check tells something only when the
  // test itself runs as an ordinary user.
  if (!RunningAsRoot() && access((tree + "/b.c").c_str(), R_OK) == 0)
    GTEST_SKIP() << "permission bits do not stop reads here";
  RunResult r = dir.Run({dir.program(), tree, "/s"});
  EXPECT_EQ(r.status, 0);
  // The message opens with a line feed, so on a terminal it does not run on from the row of dots.
  EXPECT_EQ(r.err, "\n" + tree + "/b.c: Permission denied\n");
  // Two dots, for a.c and c.c: the unreadable b.c gets none and does not stop the files beside it
  // from being counted.
  EXPECT_NE(r.out.find("Processing path: " + tree + "\n\n..\n\n"), std::string::npos) << r.out;
  // The locked directory is passed over in silence; the next one is walked.
  EXPECT_EQ(r.out.find("locked"), std::string::npos);
  EXPECT_NE(r.out.find("Processing path: " + tree + "/zz\n\n.\n\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n3 file(s) processed."), std::string::npos);
}
#endif

TEST(WalkEndToEnd, SparseFileReportsItsRealSize) {
  ScopedTempDir dir;
  std::string path = dir.Join("big.c");
  WriteFile(path, "");
  // Through a descriptor, as Windows has no truncate().
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // 5 × 2^30 is 5368709120 bytes, more than 32 bits can hold. The result is kept in a variable so
  // that the descriptor is closed before the assertion can leave the test.
  const bool grown = ftruncate(fd, 5LL << 30) == 0;
  close(fd);
  ASSERT_TRUE(grown);
  RunResult r = RunQuorrel({path, "/v"});
  EXPECT_EQ(r.status, 0);
  // The grown file reads as NUL bytes without a line feed, and a NUL cuts its line, so no
  // characters are left to count while the stored size is reported in full.
  EXPECT_NE(r.out.find("big.c (5.00 GB, actual: 0 bytes)"), std::string::npos) << r.out;
}

}  // namespace
