// End-to-end runs of /git and /git:REVISION over repositories that the tests
// make with git: what they count equals the plain walk of the tree they stand
// for, in every display mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/e2e_util.h"
#include "test_util.h"
#include "walk/source/git/git_shell.h"

namespace {

std::string Shell(const std::string& dir, const std::string& script) {
  return GitShell(dir, script);
}

// The display modes every comparison runs in.
const std::vector<std::vector<std::string>> kModes = {
    {},
    {"/s"},
    {"/s", "/v"},
    {"/v"},
    {"/s", "/noheader"},
    {"/s", "/display:verbose"},
    {"/s", "/languages"},
    {"/s", "/format:json"},
    {"/s", "/format:csv"},
    {"/s", "/exclude:lib/", "/exclude:*.h"}};  // patterns apply on top of either source

// Runs quorrel on `path` with `option` in every mode, then lets `swap` put
// the tree the option stands for in place of the repository (and
// `unswap` put it back), and expects the plain walk to print the same.
// Paths that /git:REV:PATH shows as one of `shownAs` (where the tree lies
// in the repository: in text as processed, in documents after the path as
// typed) are read as `path`, and the "git" member of a document, which the
// plain walk has not, is left out.
void ExpectSameAsPlainWalk(const std::string& dir, const std::string& path,
                           const std::string& option, const std::string& swap,
                           const std::string& unswap,
                           const std::vector<std::string>& shownAs = {}) {
  std::vector<RunResult> git;
  for (const auto& mode : kModes) {
    std::vector<std::string> args = {path};
    args.insert(args.end(), mode.begin(), mode.end());
    args.push_back(option);
    RunResult r = RunQuorrel(args);
    const std::size_t member = r.out.find(",\"git\":{");
    if (member != std::string::npos) r.out.erase(member, r.out.find('}', member) + 1 - member);
    for (const std::string& shown : shownAs) {
      for (std::size_t at = r.out.find(shown); at != std::string::npos;
           at = r.out.find(shown, at + path.size()))
        r.out.replace(at, shown.size(), path);
    }
    git.push_back(r);
  }
  Shell(dir, swap);
  for (std::size_t i = 0; i < kModes.size(); ++i) {
    std::vector<std::string> args = {path};
    args.insert(args.end(), kModes[i].begin(), kModes[i].end());
    RunResult plain = RunQuorrel(args);
    std::string what = path + " " + option + " mode " + std::to_string(i);
    EXPECT_EQ(git[i].status, 0) << what << "\n" << git[i].err;
    EXPECT_EQ(git[i].err, plain.err) << what;
    EXPECT_EQ(git[i].out, plain.out) << what;
  }
  Shell(dir, unswap);
}

// A repository "repo" in `dir` with two commits (the second tagged v2),
// names that sort differently in git and in listings, a header-only
// directory, a dot-directory, CR LF lines and a submodule; then, in the
// index and the working tree only: a staged new file, a modified file, a
// tracked file and a tracked directory deleted, untracked and ignored files,
// a tracked symbolic link, and a checked-out submodule's files.
void MakeRepository(const std::string& dir) {
  Shell(dir,
        "git init -q -b main repo && cd repo\n"
        "mkdir -p src/lib src/Lib2 src/lib.d docs .github/wf\n"
        "printf '#include <a.h>\\n/* c */\\nint main() { return 0; }\\n' > src/main.c\n"
        "printf 'int B;\\n' > src/B.cpp\n"
        "printf '#pragma once\\n' > src/a.h\n"
        "printf 'var u; // x\\n' > src/_u.js\n"
        "printf 'class X {}\\n' > src/lib/x.java\n"
        "printf '<?php echo 1;\\n' > src/Lib2/y.php\n"
        "printf 'int d;\\n' > src/lib.d/d.c\n"
        "printf 'just text\\n' > docs/README\n"
        "printf 'var ci;\\n' > .github/wf/ci.js\n"
        "printf 'int t;\\r\\n\\r\\n// e\\r\\n' > top.c\n"
        "printf 'build/\\n*.log\\n' > .gitignore\n"
        "git add -A && git commit -qm one\n"
        "printf 'int more;\\n' >> src/main.c\n"
        "printf 'namespace N {}\\n' > src/lib/new.cs\n"
        "git add -A && git update-index --add --cacheinfo 160000,$(git rev-parse HEAD),sub\n"
        "git commit -qm two && git tag v2\n"
        "mkdir sub && printf 'int inside;\\n' > sub/inside.c\n"
        "printf 'int s;\\n' > staged.c && git add staged.c\n"
        "printf '// changed\\n' >> src/B.cpp\n"
        "rm src/a.h && rm -r src/Lib2\n"
        "printf 'int u;\\n' > untracked.c && mkdir -p build new && printf 'int i;\\n' > build/i.c\n"
        "printf 'int n;\\n' > new/n.c && printf 'x\\n' > a.log\n"
        "ln -s top.c link.c && git add link.c\n");
}

// Puts a copy of what the index tracks in place of "repo", as a plain tree:
// the working tree's files that exist, an empty directory for a submodule,
// no symbolic link.
const char* kTrackedCopy =
    "mkdir copy && (cd repo && git ls-files -s -z) | while IFS= read -r -d '' line; do\n"
    "  mode=${line%% *}; path=${line#*$'\\t'}\n"
    "  case $mode in\n"
    "    120000) ;;\n"
    "    160000) mkdir -p \"copy/$path\" ;;\n"
    "    *) if [ -f \"repo/$path\" ] && [ ! -L \"repo/$path\" ]; then\n"
    "         mkdir -p \"copy/$(dirname \"$path\")\"; cp \"repo/$path\" \"copy/$path\"; fi ;;\n"
    "  esac\n"
    "done\n"
    "mv repo saved && mv copy repo\n";
const char* kUndoCopy = "rm -rf repo && mv saved repo\n";

TEST(GitEndToEnd, IndexCountsWhatAPlainWalkOfTheTrackedFilesCounts) {
  ScopedTempDir dir;
  MakeRepository(dir.path());
  for (const char* where : {"repo", "repo/src", "repo/src/lib"})
    ExpectSameAsPlainWalk(dir.path(), dir.Join(where), "/git", kTrackedCopy, kUndoCopy);
  // A file the index tracks is counted; an untracked one is not.
  RunResult tracked = RunQuorrel({dir.Join("repo/src/B.cpp"), "/git"});
  EXPECT_NE(tracked.out.find("\n1 file(s) processed."), std::string::npos) << tracked.out;
  RunResult untracked = RunQuorrel({dir.Join("repo/untracked.c"), "/git"});
  EXPECT_EQ(untracked.status, 0);
  EXPECT_NE(untracked.out.find("\n0 file(s) processed."), std::string::npos) << untracked.out;
}

// The index is read in each layout git writes: version 3 (with an
// intent-to-add entry, which needs it) and version 4 (paths compressed).
TEST(GitEndToEnd, IndexNeverReadsThroughALinkItDoesNotHold) {
  // Links of the working tree where the index has a directory and a file,
  // leading out of the repository: git sees the tracked files under them as
  // deleted and the file as changed in type, and never reads through them.
  ScopedTempDir dir;
  Shell(dir.path(),
        "git init -q -b main repo && cd repo && mkdir -p inc/sub src\n"
        "printf 'int a;\\n' > inc/a.h && printf 'int b;\\n' > inc/sub/b.c\n"
        "printf 'int f;\\n' > f.c && printf 'int g;\\n' > src/g.c\n"
        "git add -A && git commit -qm one\n"
        "mkdir -p ../elsewhere/sub && printf 'int o;\\n' > ../elsewhere/a.h\n"
        "printf 'int p;\\n' > ../elsewhere/sub/b.c && printf 'int q;\\n' > ../elsewhere/q.c\n"
        "rm -r inc && ln -s ../elsewhere inc && rm f.c && ln -s ../elsewhere/q.c f.c\n");
  const std::string status = Shell(dir.path(), "git -C repo status --porcelain");
  EXPECT_EQ(status, " T f.c\n D inc/a.h\n D inc/sub/b.c\n?? inc\n");
  ExpectSameAsPlainWalk(dir.path(), dir.Join("repo"), "/git",
                        "mv repo saved && mkdir -p repo/src && cp saved/src/g.c repo/src/\n",
                        "rm -rf repo && mv saved repo\n");
}

TEST(GitEndToEnd, EveryIndexVersionGivesTheSameCount) {
  ScopedTempDir dir;
  MakeRepository(dir.path());
  Shell(dir.path(), "cd repo && printf 'int later;\\n' > src/later.c && git add -N src/later.c");
  for (const char* version : {"2", "3", "4"}) {
    Shell(dir.path(), std::string("git -C repo update-index --index-version ") + version);
    ExpectSameAsPlainWalk(dir.path(), dir.Join("repo"), "/git", kTrackedCopy, kUndoCopy);
  }
  // A split index keeps its entries in another file: counting a part as the
  // whole would be wrong, so it is refused.
  Shell(dir.path(), "git -C repo update-index --split-index");
  RunResult split = RunQuorrel({dir.Join("repo"), "/git"});
  EXPECT_EQ(split.status, kUsageErrorStatus);
  EXPECT_EQ(split.out, "");
  EXPECT_NE(split.err.find("split"), std::string::npos) << split.err;
}

TEST(GitEndToEnd, RevisionCountsWhatAPlainWalkOfItsArchiveCounts) {
  ScopedTempDir dir;
  MakeRepository(dir.path());
  Shell(dir.path(), "git clone -q --bare repo bare.git");
  const std::string older = Shell(dir.path(), "git -C repo rev-parse HEAD~1 | tr -d '\\n'");
  struct Case {
    const char* path;
    std::string revision;
  };
  const Case cases[] = {
      {"repo", "HEAD"},    // the last commit, with its submodule
      {"repo", "HEAD~1"},  // the one before it
      {"repo", "v2"},      // a tag
      {"repo", "main"},    // a branch
      {"repo", older},     // a full hash
      {"repo", older.substr(0, 7)},
      {"repo/src", "HEAD"},      // a sub-tree selected by the path
      {"repo", "HEAD:src"},      // a tree named by the revision
      {"repo/lib", "HEAD:src"},  // a sub-tree of that tree
      {"bare.git", "HEAD~1"},    // a bare repository
  };
  for (const Case& c : cases) {
    const std::string top = std::string(c.path).starts_with("bare") ? "bare.git" : "repo";
    // The path must exist, as any path must: repo/lib stands for src.
    const std::string lib = std::string(c.path) == "repo/lib" ? " && mkdir -p repo/lib" : "";
    Shell(dir.path(), "true" + lib);
    const std::string swap = "mkdir archive && git -C " + top + " archive '" + c.revision +
                             "' | tar -x -C archive && mv " + top + " saved && mv archive " + top +
                             lib + "\n";
    // A tree named "REV:PATH" lies at PATH, and headings say so.
    std::vector<std::string> shownAs;
    if (c.revision == "HEAD:src" && std::string(c.path) == "repo") shownAs = {dir.Join("repo/src")};
    if (c.revision == "HEAD:src" && std::string(c.path) == "repo/lib")
      shownAs = {dir.Join("repo/src/lib"), dir.Join("repo/lib/../src/lib")};
    ExpectSameAsPlainWalk(dir.path(), dir.Join(c.path), "/git:" + c.revision, swap,
                          "rm -rf " + top + " && mv saved " + top + " && rm -rf repo/lib\n",
                          shownAs);
  }
}

TEST(GitEndToEnd, OneThreadAndManyPrintTheSame) {
  if (sysconf(_SC_NPROCESSORS_ONLN) < 2) GTEST_SKIP() << "one processor only";
  ScopedTempDir dir;
  Shell(dir.path(),
        "git init -q -b main repo && cd repo\n"
        "for d in 0 1 2 3 4 5 6 7; do mkdir d$d; for f in $(seq 0 150); do\n"
        "  for l in $(seq 0 $(( (f * 37 + d * 11) % 90 ))); do echo 'x = 1; /* a'; echo ' b */ "
        "#c'; done"
        " > d$d/f$f.c; done; done\n"
        "git add -A && git commit -qm one && git gc -q\n"
        "printf 'int s;\\n' >> d3/f7.c\n");
  for (const char* option : {"/git", "/git:HEAD"}) {
    for (const char* mode : {"/s", "/v"}) {
      const std::string path = dir.Join("repo");
      const std::vector<std::string> args = {path, "/s", mode, option};
      std::vector<std::string> one = {"-c", "0", QUORREL_BINARY};
      one.insert(one.end(), args.begin(), args.end());
      RunResult single = RunProgram("taskset", one);
      RunResult many = RunQuorrel(args);
      EXPECT_EQ(single.status, 0);
      EXPECT_NE(single.out.find("\n1208 file(s) processed."), std::string::npos) << single.out;
      EXPECT_EQ(single.out, many.out) << option << " " << mode;
    }
  }
}

TEST(GitEndToEnd, PacksAreReadWhateverTheOpenFileLimit) {
  // Forty packs of five files each: more packs than the limit lets the
  // process hold open at once.
  ScopedTempDir dir;
  Shell(dir.path(),
        "git init -q -b main repo && cd repo\n"
        "for p in $(seq 1 40); do for f in 1 2 3 4 5; do echo \"int x$p$f;\" > f${p}_$f.c; done\n"
        "  git add -A && git commit -qm $p && git repack -q -d; done\n");
  ASSERT_EQ(Shell(dir.path(), "ls repo/.git/objects/pack/*.pack | wc -l | tr -d ' '"), "40\n");
  const std::string repo = dir.Join("repo");
  // libgit2 1.5 loses a few records of its pack windows (48 bytes each)
  // when it closes packs to stay within its limit while other threads read
  // them, and it takes the locks of two packs in either order then, which
  // is why the program reads packs on one thread at a time here. Under the
  // sanitizers, that leak of the library and the order its locks are taken
  // in (behind the program's own lock, which ThreadSanitizer does not see
  // as one) are not this test's concern; the other tests keep both checks.
  auto adding = [](const char* name, const char* option) {
    const char* given = std::getenv(name);
    return std::string(name) + "=" + (given ? std::string(given) + ":" : "") + option;
  };
  const std::string asan = adding("ASAN_OPTIONS", "detect_leaks=0");
  const std::string tsan = adding("TSAN_OPTIONS", "detect_deadlocks=0");
  std::string first;
  for (const char* limit : {"--nofile=16", "--nofile=8"}) {
    for (int run = 0; run < 3; ++run) {
      RunResult many = RunProgram(
          "prlimit", {limit, "env", asan, tsan, QUORREL_BINARY, repo, "/s", "/v", "/git:HEAD"});
      RunResult one = RunProgram("prlimit", {limit, "env", asan, tsan, "taskset", "-c", "0",
                                             QUORREL_BINARY, repo, "/s", "/v", "/git:HEAD"});
      EXPECT_EQ(many.status, 0);
      EXPECT_EQ(many.err, "") << limit;
      EXPECT_NE(many.out.find("\n200 file(s) processed."), std::string::npos) << limit;
      EXPECT_EQ(one.err, "") << limit;
      EXPECT_EQ(one.out, many.out) << limit;
      if (first.empty()) first = many.out;
      EXPECT_EQ(many.out, first) << limit;
    }
  }
}

// Returns the path of the loose object of `revision` in the repository at
// `dir`/repo.
std::string LooseObjectPath(const std::string& dir, const std::string& revision) {
  const std::string id = Shell(dir, "git -C repo rev-parse " + revision + " | tr -d '\\n'");
  return dir + "/repo/.git/objects/" + id.substr(0, 2) + "/" + id.substr(2);
}

TEST(GitEndToEnd, AnUnreadableBlobIsAFileErrorAndTheRunGoesOn) {
  ScopedTempDir dir;
  Shell(dir.path(),
        "git init -q -b main repo && cd repo\n"
        "for f in a b c d; do printf \"int $f;\\n\" > $f.c; done\n"
        "git add -A && git commit -qm one\n");
  // b.c's object is gone (as in a partial clone); c.c's is garbage.
  ASSERT_EQ(unlink(LooseObjectPath(dir.path(), "HEAD:b.c").c_str()), 0);
  const std::string garbage = LooseObjectPath(dir.path(), "HEAD:c.c");
  chmod(garbage.c_str(), 0644);
  WriteFile(garbage, "not a git object");
  const std::string repo = dir.Join("repo");
  RunResult r = RunQuorrel({repo, "/git:HEAD"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err.find("\n" + repo + "/b.c: "), 0u) << r.err;
  EXPECT_NE(r.err.find("\n" + repo + "/c.c: "), std::string::npos) << r.err;
  // One line each, with libgit2's description of what went wrong.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 4) << r.err;
  EXPECT_NE(r.err.find("not found"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Processing path: " + repo + "\n\n..\n\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n2 file(s) processed."), std::string::npos) << r.out;
}

TEST(GitEndToEnd, TreeEntriesWithBadNamesAreReportedAndNotFollowed) {
  ScopedTempDir dir;
  // Trees that git itself would refuse, written as raw objects: each holds
  // ok.c and one entry whose name would lead elsewhere.
  const std::string commits = Shell(
      dir.path(),
      "git init -q -b main repo && cd repo && printf 'int ok;\\n' > ok.c && git add ok.c\n"
      "git commit -qm one\n"
      "raw() { echo $1 | sed 's/../\\\\x&/g'; }\n"
      "blob=$(raw $(git rev-parse HEAD:ok.c)); tree=$(raw $(git rev-parse HEAD^{tree}))\n"
      "for entry in \"40000 .\\0$tree\" \"40000 ..\\0$tree\" \"100644 ..\\0$blob\" "
      "\"100644 a/b.c\\0$blob\" \"100644 \\0$blob\"; do\n"
      "  sub=$(printf \"$entry\"\"100644 ok.c\\0$blob\" | git hash-object -t tree -w --literally "
      "--stdin)\n"
      "  top=$(printf \"40000 d\\0$(raw $sub)\" | git hash-object -t tree -w --literally --stdin)\n"
      "  git commit-tree $top -m bad\n"
      "done\n");
  const std::string repo = dir.Join("repo");
  struct Case {
    const char* named;  // what the message names, below repo/d
    bool okCounted;     // whether the rest of the tree is still counted
  };
  const Case cases[] = {{"/.", true},
                        {"/..", true},
                        {"/..", true},
                        {"/a/b.c", true},
                        // libgit2 cannot parse a tree with an empty name at all
                        {"", false}};
  std::size_t at = 0;
  for (const Case& c : cases) {
    const std::string commit = commits.substr(at, 40);
    at += 41;
    RunResult r = RunQuorrel({repo, "/s", "/git:" + commit});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.find("\n" + repo + "/d" + c.named + ": "), 0u) << c.named << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_NE(r.out.find(c.okCounted ? "\n1 file(s) processed." : "\n0 file(s) processed."),
              std::string::npos)
        << r.out;
  }
}

TEST(GitEndToEnd, TreeEntriesAreTakenByTheTypeBitsOfTheirModes) {
  // A tree that git itself would not write, with modes whose permission bits
  // say nothing of their type: git archive takes an entry by its type bits,
  // and so must the count.
  ScopedTempDir dir;
  Shell(dir.path(), kOddModesRepository);
  const std::string listed = Shell(dir.path(), "git -C repo ls-tree modes | wc -l | tr -d ' \\n'");
  ASSERT_EQ(listed, "11");
  ExpectSameAsPlainWalk(
      dir.path(), dir.Join("repo"), "/git:modes",
      "mkdir archive && git -C repo archive modes | tar -x -C archive && mv repo saved && "
      "mv archive repo\n",
      "rm -rf repo && mv saved repo\n");
}

TEST(GitEndToEnd, WhatCannotBeCountedIsAUsageError) {
  ScopedTempDir dir;
  MakeRepository(dir.path());
  Shell(dir.path(), "git clone -q --bare repo bare.git && mkdir -p outside repo/new");
  struct Case {
    const char* path;
    const char* option;
    const char* says;  // part of the one line on standard error
  };
  const Case cases[] = {
      {"outside", "/git", "is not in a git repository"},
      {"outside", "/git:HEAD", "is not in a git repository"},
      {"repo", "/git:nope", "unknown revision \"nope\""},
      {"repo", "/git:HEAD~2", "unknown revision \"HEAD~2\""},  // beyond the first commit
      {"repo", "/git:HEAD:top.c", "\"HEAD:top.c\" names no commit or tree"},
      {"repo", "/git:HEAD:nothing", "unknown revision"},
      {"repo/new", "/git:HEAD", "is not in the tree of \"HEAD\""},
      {"bare.git", "/git", "is a bare git repository"},
  };
  for (const Case& c : cases) {
    // The usage error is the only line: a dropped word is not named.
    RunResult r = RunQuorrel({dir.Join(c.path), "/s", c.option, "-dropped"});
    EXPECT_EQ(r.status, kUsageErrorStatus) << c.option;
    EXPECT_EQ(r.out, "") << c.option;
    EXPECT_EQ(r.err.find("quorrel: "), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
  }
}

// libgit2 refuses a repository that another user owns, and so does quorrel:
// the check is not switched off.
TEST(GitEndToEnd, ARepositoryOfAnotherUserIsAUsageError) {
  if (!RunningAsRoot()) GTEST_SKIP() << "needs root to run as another user";
  OtherUserDir dir;
  Shell(dir.path(),
        "git init -q -b main repo && printf 'int a;\\n' > repo/a.c"
        " && git -C repo add a.c && git -C repo commit -qm one");
  dir.OpenToOtherUser();
  for (const char* option : {"/git", "/git:HEAD"}) {
    // With a home of its own, whose configuration libgit2 reads.
    RunResult r = dir.Run({"env", "HOME=" + dir.path(), dir.program(), dir.Join("repo"), option});
    EXPECT_EQ(r.status, kUsageErrorStatus) << option;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("not owned by current user"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // It names the line that allows the repository.
    EXPECT_NE(r.err.find("; \"git config --global --add safe.directory " +
                         RealPath(dir.Join("repo")) + "\" allows it\n"),
              std::string::npos)
        << r.err;
  }
  // Its plain walk is still open to that user.
  EXPECT_EQ(dir.Run({dir.program(), dir.Join("repo")}).status, 0);
  // And what the line writes to that user's configuration lets /git in.
  WriteFile(dir.Join(".gitconfig"), "[safe]\n\tdirectory = " + RealPath(dir.Join("repo")) + "\n");
  dir.OpenToOtherUser();
  RunResult allowed =
      dir.Run({"env", "HOME=" + dir.path(), dir.program(), dir.Join("repo"), "/git"});
  EXPECT_EQ(allowed.status, 0) << allowed.err;
}

TEST(GitEndToEnd, TheDocumentRecordsTheRevisionAsGivenAndItsCommit) {
  ScopedTempDir dir;
  MakeRepository(dir.path());
  const std::string head = Shell(dir.path(), "git -C repo rev-parse HEAD | tr -d '\\n'");
  const std::string repo = dir.Join("repo");
  struct Case {
    std::string revision;
    std::string git;  // the member as written
    std::string firstDirectory;
  };
  const Case cases[] = {
      {"main", "{\"revision\":\"main\",\"commit\":\"" + head + "\"}", "repo"},
      {"HEAD:src", "{\"revision\":\"HEAD:src\",\"commit\":\"" + head + "\"}", "repo/src"},
  };
  for (const Case& c : cases) {
    RunResult r = RunQuorrel({"repo", "/git:" + c.revision, "/f:json"}, InDirectory(dir.path()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(",\"git\":" + c.git + ",\"directories\":[{\"path\":\"" + c.firstDirectory +
                         "\","),
              std::string::npos)
        << r.out;
  }
  // The text's headings carry PATH too.
  RunResult text = RunQuorrel({repo, "/git:HEAD:src"});
  EXPECT_NE(text.out.find("Processing path: " + dir.Join("repo/src") + "\n"), std::string::npos)
      << text.out;
  // The index has no revision to record.
  EXPECT_EQ(RunQuorrel({repo, "/git", "/f:json"}).out.find("\"git\""), std::string::npos);
}

TEST(GitEndToEnd, OptionWords) {
  ScopedTempDir dir;
  Shell(dir.path(),
        "git init -q -b main repo && cd repo && printf 'int a;\\n' > a.c"
        " && git add a.c && git commit -qm one && printf 'int u;\\n' > u.c");
  const std::string repo = dir.Join("repo");
  // Every accepted word, with or without an (empty) value, counts the index.
  for (const char* word : {"/g", "/gi", "/git", "-GIT", "/Gi", "/git:", "--git", "--g="}) {
    RunResult r = RunQuorrel({repo, word});
    EXPECT_NE(r.out.find("\n1 file(s) processed."), std::string::npos) << word << r.out;
  }
  // As the first argument it is an option, not a path.
  RunResult first = RunProgram(QUORREL_BINARY, {"/git"}, InDirectory(repo));
  EXPECT_NE(first.out.find("Processing path: " + RealPath(repo) + "\n\n.\n\n"), std::string::npos)
      << first.out << first.err;
  // The long form takes the revision after "=".
  RunResult revision = RunQuorrel({repo, "--git=HEAD"});
  EXPECT_NE(revision.out.find("\n1 file(s) processed."), std::string::npos) << revision.out;
  // Words that no name begins with are not /git.
  RunResult other = RunQuorrel({repo, "/gitx"});
  EXPECT_NE(other.out.find("\n2 file(s) processed."), std::string::npos) << other.out;
}

}  // namespace
