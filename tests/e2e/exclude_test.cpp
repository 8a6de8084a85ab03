// End-to-end tests of /exclude: what a run leaves out, pattern files, and
// the usage error for a value it cannot use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_util.h"
#include "run_document.h"
#include "test_util.h"
#include "walk_listing.h"

namespace {

// A tree with vendored, generated and minified code beside its own.
void MakeProjectTree(const ScopedTempDir& dir) {
  for (const char* name :
       {"main.c", "vendor/lib.c", "vendor/deep/x.h", "src/app.cpp", "src/vendor/y.c",
        "src/gen/out.c", "gen/keep.c", "web/app.js", "web/app.min.js", "web/vendor.js"})
    WriteFile(dir.Join(SystemPath(name)), "int x;\n");
}

std::vector<std::string> Walk(const ScopedTempDir& dir, std::vector<std::string> options) {
  options.insert(options.begin(), {dir.path(), "/s", "/v"});
  RunResult r = RunQuorrel(options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  return WalkedEntries(r.out, dir.path());
}

TEST(ExcludeEndToEnd, LeftOutDirectoriesAreNeitherEnteredNorHeaded) {
  ScopedTempDir dir;
  MakeProjectTree(dir);
  const std::vector<std::string> all = {
      "./",          "main.c",         "gen/",          "gen/keep.c",      "src/",
      "src/app.cpp", "src/gen/",       "src/gen/out.c", "src/vendor/",     "src/vendor/y.c",
      "vendor/",     "vendor/lib.c",   "vendor/deep/",  "vendor/deep/x.h", "web/",
      "web/app.js",  "web/app.min.js", "web/vendor.js"};
  EXPECT_EQ(Walk(dir, {}), all);
  // A name without "/" matches at any depth; a trailing "/" only directories.
  EXPECT_EQ(Walk(dir, {"/exclude:vendor/"}),
            (std::vector<std::string>{"./", "main.c", "gen/", "gen/keep.c", "src/", "src/app.cpp",
                                      "src/gen/", "src/gen/out.c", "web/", "web/app.js",
                                      "web/app.min.js", "web/vendor.js"}));
  // Repeated, in every form, with a pattern tied to the root, one for files
  // and a "**".
  EXPECT_EQ(Walk(dir, {"/e:/src/gen", "-exclude:*.min.js", "--EXCL=**/deep"}),
            (std::vector<std::string>{"./", "main.c", "gen/", "gen/keep.c", "src/", "src/app.cpp",
                                      "src/vendor/", "src/vendor/y.c", "vendor/", "vendor/lib.c",
                                      "web/", "web/app.js", "web/vendor.js"}));
  // Everything below the root can go; the root itself is what was asked for.
  EXPECT_EQ(Walk(dir, {"/exclude:*"}), (std::vector<std::string>{"./"}));
}

TEST(ExcludeEndToEnd, MachineFormatsLeaveOutTheSame) {
  ScopedTempDir dir;
  MakeProjectTree(dir);
  const std::vector<std::string> options = {dir.path(), "/s", "/exclude:vendor", "/e:gen/"};
  std::vector<std::string> csv = options;
  csv.push_back("/format:csv");
  RunResult r = RunForDocument(csv);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> files;
  for (std::size_t at = r.out.find('\n'); at + 1 < r.out.size(); at = r.out.find('\n', at + 1))
    files.push_back(r.out.substr(at + 1, r.out.find(',', at + 1) - at - 1));
  const std::vector<std::string> expected = {
      dir.Join("main.c"), dir.Join(SystemPath("src/app.cpp")), dir.Join(SystemPath("web/app.js")),
      dir.Join(SystemPath("web/app.min.js")), dir.Join(SystemPath("web/vendor.js"))};
  EXPECT_EQ(files, expected);
  // A directory left out has no object in the document, as it has no heading.
  std::vector<std::string> json = options;
  json.push_back("/format:json");
  r = RunForDocument(json);
  EXPECT_EQ(r.status, 0);
  for (const char* leftOut : {"vendor", "src/vendor", "src/gen", "gen"}) {
    const std::string heading = "\"path\":\"" + dir.Join(SystemPath(leftOut)) + "\"";
    EXPECT_EQ(r.out.find(heading), std::string::npos) << leftOut;
  }
  EXPECT_NE(r.out.find("\"summary\":{\"files\":5,"), std::string::npos) << r.out;
}

TEST(ExcludeEndToEnd, PatternsComeFromAFileReadLikeAGitIgnoreFile) {
  ScopedTempDir dir;
  MakeProjectTree(dir);
  ScopedTempDir lists;
  WriteFile(lists.Join("patterns"),
            "# generated and vendored code\n"
            "\n"
            "vendor/   \n"
            "/src/gen\r\n"
            "*.min.js");
  // The file's name is relative to the working directory, like the path's.
  RunResult r = RunQuorrel({dir.path(), "/s", "/v", "/exclude:@patterns", "/e:gen"},
                           InDirectory(lists.path()));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(WalkedEntries(r.out, dir.path()),
            (std::vector<std::string>{"./", "main.c", "src/", "src/app.cpp", "web/", "web/app.js",
                                      "web/vendor.js"}));
}

TEST(ExcludeEndToEnd, UnusableValuesAreTheUsageError) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "int a;\n");
  WriteFile(dir.Join("bad-line"), "ok/\n\n[oops\n");
  MakeDirs(dir.Join("folder"));
  const struct {
    std::vector<std::string> args;
    std::string message;  // the whole line on standard error
  } cases[] = {
      {{"/exclude"}, "quorrel: invalid /exclude pattern \"\": it has no name to match"},
      {{"/e:"}, "quorrel: invalid /exclude pattern \"\": it has no name to match"},
      {{"/e:/"}, "quorrel: invalid /exclude pattern \"/\": it has no name to match"},
      {{"/e:!vendor"},
       "quorrel: invalid /exclude pattern \"!vendor\": negation (a leading \"!\") is not "
       "supported"},
      {{"/e:a[b"}, "quorrel: invalid /exclude pattern \"a[b\": \"[\" is not closed by \"]\""},
      {{"/e:@bad-line"},
       "quorrel: invalid /exclude pattern \"[oops\" (bad-line, line 3): \"[\" is not closed by "
       "\"]\""},
      {{"/e:@missing"},
       "quorrel: cannot read the /exclude file \"missing\": No such file or directory"},
      {{"/e:@folder"}, "quorrel: cannot read the /exclude file \"folder\": Is a directory"},
      // The first value that cannot be used is the one reported.
      {{"/e:ok", "/e:!a", "/e:[b"},
       "quorrel: invalid /exclude pattern \"!a\": negation (a leading \"!\") is not supported"},
  };
  const std::string accepted =
      "; /exclude takes a .gitignore pattern without \"!\", or @FILE with one a line";
  for (const auto& c : cases) {
    std::vector<std::string> args = {dir.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = RunQuorrel(args, InDirectory(dir.path()));
    EXPECT_EQ(r.status, kMissingPathStatus) << c.args.back();
    EXPECT_EQ(r.out, "") << c.args.back();
    const bool aboutAFile = c.message.find("cannot read") != std::string::npos;
    EXPECT_EQ(r.err, c.message + (aboutAFile ? "" : accepted) + "\n") << c.args.back();
  }
  // The usage error comes before the path is looked at: no help text.
  RunResult r = RunQuorrel({dir.Join("not-there"), "/e:!x"});
  EXPECT_EQ(r.status, kMissingPathStatus);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("\"!x\""), std::string::npos);
}

TEST(ExcludeEndToEnd, AFirstArgumentLikeSlashEIsAnOption) {
  // Once "exclude" is an option word, "/e..." in the first place is the
  // option and the current directory is counted.
  ScopedTempDir dir;
  WriteFile(dir.Join("x.c"), "int x;\n");
  WriteFile(dir.Join("y.c"), "int y;\n");
  RunResult r = RunQuorrel({"/e:x.c", "/v"}, InDirectory(dir.path()));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(WalkedEntries(r.out, RealPath(dir.path())), (std::vector<std::string>{"./", "y.c"}));
}

}  // namespace
