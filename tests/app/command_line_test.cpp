// Tests for the command line: option words, display values and the path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/console.h"
#include "test_util.h"
#include "walk/exclude/exclude_list.h"

namespace {

// Returns the line that names an argument the command line drops.
std::string Dropped(const std::string& word) {
  return "quorrel: \"" + word +
         "\" ignored: neither an option nor the path (the first argument, or the one after --)\n";
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_console = CConsole(); }
  void TearDown() override { g_console = CConsole(); }

  // Parses `args` (after the program name) and writes what the command line
  // has to say, as the run sequence does; returns whether the run goes on
  // and keeps whatever was printed out of the test log.
  bool Parse(std::vector<std::string> args) {
    std::vector<const char*> argv = {"quorrel"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool parsed = g_console.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    bool ok = g_console.ReportCommandLine();
    EXPECT_EQ(parsed, ok);
    printed_ = testing::internal::GetCapturedStdout();
    errors_ = testing::internal::GetCapturedStderr();
    return ok;
  }

  std::string printed_;
  std::string errors_;
};

struct OptionCase {
  const char* word;
  std::uint32_t flags;
  std::uint32_t level;
};

TEST_F(CommandLineTest, OptionWordsMatchByCaseInsensitivePrefix) {
  const OptionCase cases[] = {
      {"s", OPT_SUBDIRS, DISPLAY_NORMAL},
      {"S", OPT_SUBDIRS, DISPLAY_NORMAL},
      {"SUB", OPT_SUBDIRS, DISPLAY_NORMAL},
      {"subdir", OPT_SUBDIRS, DISPLAY_NORMAL},
      {"subdirs", OPT_SUBDIRS, DISPLAY_NORMAL},
      {"subdirsx", 0, DISPLAY_NORMAL},  // longer than every name
      {"h", OPT_HELP, DISPLAY_NORMAL},
      {"HELP", OPT_HELP, DISPLAY_NORMAL},
      {"?", OPT_HELP, DISPLAY_NORMAL},
      {"helpme", 0, DISPLAY_NORMAL},
      {"n", OPT_NOHEADER, DISPLAY_NORMAL},
      {"NOHEAD", OPT_NOHEADER, DISPLAY_NORMAL},
      {"x", 0, DISPLAY_NORMAL},  // a match is always a leading part of a name
      {"e:*.c", OPT_EXCLUDE, DISPLAY_NORMAL},
      {"EXCL:vendor/", OPT_EXCLUDE, DISPLAY_NORMAL},
      {"exclude:a:b", OPT_EXCLUDE, DISPLAY_NORMAL},
      {"excludes:a", 0, DISPLAY_NORMAL},
      {"v", OPT_VERBOSE, DISPLAY_VERBOSE},
      {"verbose:normal", OPT_VERBOSE, DISPLAY_VERBOSE},  // only display reads a value
      {"d", OPT_DISPLAY, DISPLAY_NORMAL},
      {"display:", OPT_DISPLAY, DISPLAY_NORMAL},
      {"display:v", OPT_DISPLAY, DISPLAY_VERBOSE},
      {"display:VERB", OPT_DISPLAY, DISPLAY_VERBOSE},
      {"display:verbosexyz", OPT_DISPLAY, DISPLAY_VERBOSE},
      {"d:verbose", OPT_DISPLAY, DISPLAY_VERBOSE},
      {"display:x", OPT_DISPLAY, DISPLAY_NORMAL},
      {"display:n:v", OPT_DISPLAY, DISPLAY_NORMAL},
      {":x", 0, DISPLAY_NORMAL},  // a leading colon splits nothing
      {"", 0, DISPLAY_NORMAL},
      {"-verbose", 0, DISPLAY_NORMAL},  // "/-verbose": no name begins with "-"
  };
  for (const OptionCase& c : cases) {
    g_console = CConsole();
    bool matched = g_console.ParseOption(c.word);
    EXPECT_EQ(matched, c.flags != 0) << c.word;
    EXPECT_EQ(g_console.flags, c.flags) << c.word;
    EXPECT_EQ(g_console.displayLevel, c.level) << c.word;
  }
}

TEST_F(CommandLineTest, GitTakesARevisionOrNone) {
  struct Case {
    const char* word;
    bool matched;
    const char* revision;
  };
  const Case cases[] = {
      {"g", true, ""},
      {"GI", true, ""},
      {"git", true, ""},
      {"git:", true, ""},  // an empty value: the index, as without one
      {"git:HEAD~3", true, "HEAD~3"},
      {"g:v6.1:drivers/gpu", true, "v6.1:drivers/gpu"},  // only the first colon splits
      {"gitx", false, ""},
  };
  for (const Case& c : cases) {
    g_console = CConsole();
    EXPECT_EQ(g_console.ParseOption(c.word), c.matched) << c.word;
    EXPECT_EQ(g_console.flags, c.matched ? OPT_GIT : 0u) << c.word;
    EXPECT_EQ(g_console.gitRevision, c.revision) << c.word;
  }
  // The last one given wins.
  g_console = CConsole();
  g_console.ParseOption("git:main");
  g_console.ParseOption("git");
  EXPECT_EQ(g_console.gitRevision, "");
}

TEST_F(CommandLineTest, HistoryTakesARangeOrNoneAndLeavesHToHelp) {
  struct Case {
    const char* word;
    std::uint32_t flags;
    const char* range;
  };
  const Case cases[] = {
      {"h", OPT_HELP, ""},  // the shortest words stay help's
      {"he", OPT_HELP, ""},
      {"hi", OPT_HISTORY, ""},
      {"HIST", OPT_HISTORY, ""},
      {"history:", OPT_HISTORY, ""},  // an empty value: HEAD, as without one
      {"history:v2.30.0..HEAD", OPT_HISTORY, "v2.30.0..HEAD"},
      {"hi:main:src", OPT_HISTORY, "main:src"},  // only the first colon splits
      {"historyx", 0, ""},
  };
  for (const Case& c : cases) {
    g_console = CConsole();
    EXPECT_EQ(g_console.ParseOption(c.word), c.flags != 0) << c.word;
    EXPECT_EQ(g_console.flags, c.flags) << c.word;
    EXPECT_EQ(g_console.historyRange, c.range) << c.word;
  }
}

TEST_F(CommandLineTest, DisplayValueSelectsNormalAfterVerbose) {
  g_console.displayLevel = DISPLAY_VERBOSE;
  for (const char* value : {"n", "NORMAL", "normalize"}) {
    g_console.displayLevel = DISPLAY_VERBOSE;
    g_console.ParseDisplayMode(value);
    EXPECT_EQ(g_console.displayLevel, DISPLAY_NORMAL) << value;
  }
}

TEST_F(CommandLineTest, LastDisplaySettingWins) {
  ScopedTempDir dir;
  ASSERT_TRUE(Parse({dir.path(), "/verbose", "/display:normal"}));
  EXPECT_EQ(g_console.displayLevel, DISPLAY_NORMAL);
  EXPECT_EQ(g_console.flags, OPT_VERBOSE | OPT_DISPLAY);
  g_console = CConsole();
  ASSERT_TRUE(Parse({dir.path(), "/display:normal", "-v"}));
  EXPECT_EQ(g_console.displayLevel, DISPLAY_VERBOSE);
}

TEST_F(CommandLineTest, EveryWordThatIsNoOptionIsAPath) {
  ScopedTempDir dir;
  MakeDirs(dir.Join("src"));
  WriteFile(dir.Join("other.c"), "int a;\n");
  ASSERT_TRUE(Parse({dir.Join("src"), dir.Join("other.c"), "/s"}));
  EXPECT_EQ(g_console.path, dir.Join("src"));
  ASSERT_EQ(g_console.paths.size(), 2u);
  EXPECT_EQ(g_console.paths[1].typed, dir.Join("other.c"));
  EXPECT_EQ(g_console.paths[1].path, dir.Join("other.c"));
  EXPECT_EQ(g_console.flags, OPT_SUBDIRS);  // one of them is a directory
  EXPECT_EQ(printed_, "");
  EXPECT_EQ(errors_, "");
}

TEST_F(CommandLineTest, WordAfterAnOptionIsAPath) {
  ScopedTempDir dir;
  MakeDirs(dir.Join("src"));
  ASSERT_TRUE(Parse({"/v", dir.Join("src")}));
  EXPECT_EQ(g_console.path, dir.Join("src"));
  EXPECT_EQ(errors_, "");
}

TEST_F(CommandLineTest, SubdirsIsClearedWhenNoPathIsADirectory) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "int a;\n");
  WriteFile(dir.Join("b.c"), "int b;\n");
  ASSERT_TRUE(Parse({dir.Join("a.c"), "/s", dir.Join("b.c")}));
  EXPECT_EQ(g_console.flags, 0u);
}

TEST_F(CommandLineTest, NoArgumentsOrAnEmptyOneProcessTheCurrentDirectory) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_TRUE(Parse({}));
  EXPECT_EQ(g_console.path, cwd);
  EXPECT_EQ(g_console.flags, 0u);
  EXPECT_EQ(g_console.displayLevel, DISPLAY_NORMAL);
  g_console = CConsole();
  ASSERT_TRUE(Parse({""}));
  EXPECT_EQ(g_console.path, cwd);
}

TEST_F(CommandLineTest, RelativePathIsJoinedToTheCurrentDirectory) {
  ScopedTempDir dir;
  MakeDirs(dir.Join("src/lib"));
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  bool ok = Parse({SystemPath("src/lib")});
  std::string resolved = g_console.path;
  g_console = CConsole();
  bool dotOk = Parse({SystemPath("./src/../src")});
  std::string dotResolved = g_console.path;
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_TRUE(ok);
  // The temporary directory may sit behind a link; compare the real names.
  EXPECT_EQ(resolved, RealPath(dir.Join("src/lib")));
  ASSERT_TRUE(dotOk);
  EXPECT_EQ(dotResolved, RealPath(dir.Join("src")));
}

TEST_F(CommandLineTest, AbsolutePathThatIsNoOptionWordIsThePath) {
  ScopedTempDir dir;
  MakeDirs(dir.Join("s"));
  ASSERT_TRUE(Parse({dir.path(), "/s"}));
  EXPECT_EQ(g_console.path, dir.path());
  EXPECT_EQ(g_console.flags, OPT_SUBDIRS);

#if defined(_WIN32)
  // Where an absolute path starts with a drive, every word that starts with
  // "/" is an option: one that matches nothing is dropped.
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  g_console = CConsole();
  ASSERT_TRUE(Parse({"/x"}));
  EXPECT_EQ(g_console.path, cwd);
  EXPECT_EQ(errors_, Dropped("/x"));
#else
  // "/" names the root; a directory named like an option is reached as "/s/"
  // only when it exists there, so check the rule through a missing one.
  g_console = CConsole();
  ASSERT_TRUE(Parse({"/"}));
  EXPECT_EQ(g_console.path, "/");
  g_console = CConsole();
  EXPECT_FALSE(Parse({"/x"}));
  EXPECT_EQ(g_console.path, "/x");
  EXPECT_EQ(errors_, "quorrel: \"/x\" does not exist\n");
  g_console = CConsole();
  ASSERT_TRUE(Parse({"/s"}));  // an option word stays an option word
  EXPECT_EQ(g_console.flags, OPT_SUBDIRS);
  g_console = CConsole();
  ASSERT_TRUE(Parse({"/git"}));
  EXPECT_EQ(g_console.flags, OPT_GIT);
  g_console = CConsole();
  EXPECT_FALSE(Parse({"/git/"}));
  EXPECT_EQ(g_console.path, "/git/");
  // A later one is a path when it names something, and dropped otherwise.
  g_console = CConsole();
  ASSERT_TRUE(Parse({"/s", dir.path(), "/", "/x"}));
  ASSERT_EQ(g_console.paths.size(), 2u);
  EXPECT_EQ(g_console.paths[1].path, "/");
  EXPECT_EQ(errors_, Dropped("/x"));
#endif
}

TEST_F(CommandLineTest, MissingPathPrintsHelpAndFails) {
  ScopedTempDir dir;
  EXPECT_FALSE(Parse({dir.Join("nothing-here"), "/help"}));
  EXPECT_NE(printed_.find("Syntax:\n"), std::string::npos);
  EXPECT_EQ(printed_.find("Syntax:"), printed_.rfind("Syntax:"));  // printed once
  EXPECT_EQ(g_console.flags, OPT_HELP);
  EXPECT_EQ(errors_, "quorrel: \"" + dir.Join("nothing-here") + "\" does not exist\n");
}

TEST_F(CommandLineTest, ParsingWritesNothingAndOpensNoRepository) {
  // What the command line has to say waits for the run sequence, which
  // opens a repository for /git in between: its usage error must still be
  // the only output. Outside any repository, /git parses all the same.
  ScopedTempDir dir;
  const std::vector<const char*> argv = {"quorrel", "/x", "/git", "--bogus"};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(g_console.ParseCommandLine(static_cast<int>(argv.size()), argv.data()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(g_console.flags, OPT_GIT);
  g_console = CConsole();
  EXPECT_TRUE(Parse({dir.path(), "/git"}));
  EXPECT_EQ(errors_, "");
}

TEST_F(CommandLineTest, ExcludeIsRepeatableAndItsFirstBadValueIsTheUsageError) {
  ScopedTempDir dir;
  EXPECT_TRUE(Parse({dir.path(), "/e:a", "/exclude:b/", "--exclude=c"}));
  ASSERT_TRUE(g_console.excludes);
  EXPECT_FALSE(g_console.excludes->empty());
  EXPECT_EQ(errors_, "");
  g_console = CConsole();
  // The path does not exist either: the usage error is all the run reports.
  EXPECT_FALSE(Parse({dir.Join("missing"), "/e:a", "/e:!b", "/e:[c", "/s"}));
  EXPECT_EQ(printed_, "");
  EXPECT_EQ(errors_,
            "quorrel: invalid /exclude pattern \"!b\": negation (a leading \"!\") is not "
            "supported; /exclude takes a .gitignore pattern without \"!\", or @FILE with one a "
            "line\n");
  EXPECT_EQ(g_console.flags, OPT_EXCLUDE | OPT_SUBDIRS);
}

TEST_F(CommandLineTest, FilePathClearsSubdirs) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "int a;\n");
  ASSERT_TRUE(Parse({dir.Join("a.c"), "/s", "/n"}));
  EXPECT_EQ(g_console.flags, OPT_NOHEADER);
}

TEST_F(CommandLineTest, WildcardIsTestedAsAName) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.cpp"), "int a;\n");
  EXPECT_FALSE(Parse({dir.Join("*.cpp")}));
  EXPECT_EQ(errors_, "quorrel: \"" + dir.Join("*.cpp") + "\" does not exist\n");
}

TEST_F(CommandLineTest, RelativePathThatDoesNotFitCountsAsMissing) {
  // Every component exists as far as the join is concerned: the join itself
  // overflows, and the current directory must not be counted instead.
  std::string longRelative;
  while (longRelative.size() < 5000) longRelative += "abcdefghij/";
  EXPECT_FALSE(Parse({longRelative}));
  EXPECT_NE(printed_.find("Syntax:"), std::string::npos);
  EXPECT_EQ(errors_, "quorrel: \"" + longRelative + "\" does not exist\n");
}

// A whole command line, read in a directory holding src/, -odd/ and a.c: what
// it sets and what it writes.
struct CommandLineCase {
  std::vector<std::string> args;  // "@" at the start stands for the directory
  bool ok;
  std::uint32_t flags;
  std::uint32_t level;
  std::string path;  // as given; when it is read, joined to the directory ("" for itself)
  std::string err;   // standard error, naming an "@" argument as it is given
  bool help;         // the help text on standard output
  bool version = false;
};

class CommandLineCaseTest : public CommandLineTest {
 protected:
  void SetUp() override {
    CommandLineTest::SetUp();
    MakeDirs(dir_.Join("src"));
    MakeDirs(dir_.Join("-odd"));
    WriteFile(dir_.Join("a.c"), "a;\n");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    saved_ = cwd;
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    here_ = cwd;
  }
  void TearDown() override {
    ASSERT_EQ(chdir(saved_.c_str()), 0);
    CommandLineTest::TearDown();
  }

  // Returns `text` with a leading "@" made the directory's absolute name.
  std::string Expand(const std::string& text) const {
    return text.rfind('@', 0) == 0 ? dir_.path() + SystemPath(text.substr(1)) : text;
  }

  ScopedTempDir dir_;
  std::string saved_;
  std::string here_;
};

TEST_F(CommandLineCaseTest, LongOptionsSeparatorAndDroppedWords) {
  const std::string unknown = "\"; quorrel --help lists the options\n";
  const std::string missing = "\" does not exist\n";
  const CommandLineCase cases[] = {
      // Long forms match through the same table, by the same leading parts.
      {{"--subdirs"}, true, OPT_SUBDIRS, DISPLAY_NORMAL, "", "", false},
      {{"--s"}, true, OPT_SUBDIRS, DISPLAY_NORMAL, "", "", false},
      {{"src", "--SUB", "--noheader", "--verbose"},
       true,
       OPT_SUBDIRS | OPT_NOHEADER | OPT_VERBOSE,
       DISPLAY_VERBOSE,
       "src",
       "",
       false},
      {{"--help"}, true, OPT_HELP, DISPLAY_NORMAL, "", "", false},
      {{"--?", "--v"}, true, OPT_HELP | OPT_VERBOSE, DISPLAY_VERBOSE, "", "", false},
      // A value after "=" (or ":") is read as the "/" form reads it.
      {{"--display=verbose"}, true, OPT_DISPLAY, DISPLAY_VERBOSE, "", "", false},
      {{"--d=v"}, true, OPT_DISPLAY, DISPLAY_VERBOSE, "", "", false},
      {{"--display:VERB"}, true, OPT_DISPLAY, DISPLAY_VERBOSE, "", "", false},
      // A required value may be the next argument.
      {{"--display", "verbose"}, true, OPT_DISPLAY, DISPLAY_VERBOSE, "", "", false},
      {{"--d", "n", "src"}, true, OPT_DISPLAY, DISPLAY_NORMAL, "src", "", false},
      {{"--format", "json", "src"}, true, OPT_FORMAT, DISPLAY_NORMAL, "src", "", false},
      {{"--exclude", "*.c"}, true, OPT_EXCLUDE, DISPLAY_NORMAL, "", "", false},
      // Unlike the "/" form, the long form refuses what it cannot use: an
      // unknown display mode, a value on a flag, a missing value.
      {{"--display=n=v"},
       false,
       0,
       DISPLAY_NORMAL,
       "",
       "quorrel: unknown display mode \"n=v\" for --display; the modes are normal and "
       "verbose\n",
       false},
      {{"--display=loud", "src"},
       false,
       0,
       DISPLAY_NORMAL,
       "src",
       "quorrel: unknown display mode \"loud\" for --display; the modes are normal and "
       "verbose\n",
       false},
      {{"--display="},
       false,
       0,
       DISPLAY_NORMAL,
       "",
       "quorrel: unknown display mode \"\" for --display; the modes are normal and verbose\n",
       false},
      {{"--verbose=normal"},
       false,
       0,
       DISPLAY_NORMAL,
       "",
       "quorrel: --verbose takes no value (\"--verbose=normal\"); quorrel --help lists the "
       "options\n",
       false},
      {{"--subdirs=no"},
       false,
       0,
       DISPLAY_NORMAL,
       "",
       "quorrel: --subdirs takes no value (\"--subdirs=no\"); quorrel --help lists the "
       "options\n",
       false},
      {{"src", "--format"},
       false,
       0,
       DISPLAY_NORMAL,
       "src",
       "quorrel: --format needs a value: text, json, csv or html\n",
       false},
      {{"--display"},
       false,
       0,
       DISPLAY_NORMAL,
       "",
       "quorrel: --display needs a value: normal or verbose\n",
       false},
      {{"--format", "yaml"},
       false,
       OPT_FORMAT,
       DISPLAY_NORMAL,
       "",
       "quorrel: unknown format \"yaml\"; the formats are text, json, csv and html\n",
       false},
      // --git takes a revision only after "=": the next word is a path.
      {{"--git", "src"}, true, OPT_GIT, DISPLAY_NORMAL, "src", "", false},
      {{"--verbose", "--display=normal"},
       true,
       OPT_VERBOSE | OPT_DISPLAY,
       DISPLAY_NORMAL,
       "",
       "",
       false},
      // --version wins over everything else, and the path is not looked at.
      {{"--version"}, true, 0, DISPLAY_NORMAL, "", "", false, true},
      {{"nothing", "--s", "--version", "--bogus", "x"},
       true,
       OPT_SUBDIRS,
       DISPLAY_NORMAL,
       "nothing",
       "",
       false,
       true},
      // A long option that matches nothing is the usage error, and only the
      // first one is written; nothing else is, not even a missing path.
      {{"--bogus"},
       false,
       0,
       DISPLAY_NORMAL,
       "",
       "quorrel: unknown option \"--bogus" + unknown,
       false},
      {{"src", "--subdirsx=1", "--worse"},
       false,
       0,
       DISPLAY_NORMAL,
       "src",
       "quorrel: unknown option \"--subdirsx" + unknown,
       false},
      {{"--vers"},
       false,
       0,
       DISPLAY_NORMAL,
       "",
       "quorrel: unknown option \"--vers" + unknown,
       false},
      {{"--version=1"},
       false,
       0,
       DISPLAY_NORMAL,
       "",
       "quorrel: unknown option \"--version" + unknown,
       false},
      {{"--foo:bar=x"},
       false,
       0,
       DISPLAY_NORMAL,
       "",
       "quorrel: unknown option \"--foo:bar" + unknown,
       false},
      {{"---v"}, false, 0, DISPLAY_NORMAL, "", "quorrel: unknown option \"---v" + unknown, false},
      {{"--=x"}, false, 0, DISPLAY_NORMAL, "", "quorrel: unknown option \"--" + unknown, false},
      {{"nothing", "other", "--bogus"},
       false,
       0,
       DISPLAY_NORMAL,
       "nothing",
       "quorrel: unknown option \"--bogus" + unknown,
       false},
      // "--" ends the options: every argument after it is a path.
      {{"--subdirs", "--", "-odd"}, true, OPT_SUBDIRS, DISPLAY_NORMAL, "-odd", "", false},
      {{"--", "-odd", "src", "a.c"}, true, 0, DISPLAY_NORMAL, "-odd", "", false},
      {{"--", "-odd", "--bogus"},
       false,
       0,
       DISPLAY_NORMAL,
       "-odd",
       "quorrel: \"--bogus" + missing,
       true},
      {{"/s", "--", "@/src"}, true, OPT_SUBDIRS, DISPLAY_NORMAL, "@/src", "", false},
      {{"--", "--version"},
       false,
       0,
       DISPLAY_NORMAL,
       "--version",
       "quorrel: \"--version" + missing,
       true},
      {{"src", "--", "-odd"}, true, 0, DISPLAY_NORMAL, "src", "", false},
      {{"--"}, true, 0, DISPLAY_NORMAL, "", "", false},
      // A word after an option is a path too.
      {{"/s", "src"}, true, OPT_SUBDIRS, DISPLAY_NORMAL, "src", "", false},
      {{"/s", "@/src"}, true, OPT_SUBDIRS, DISPLAY_NORMAL, "@/src", "", false},
      // Every dropped word is named, in argument order; nothing else changes.
      {{"src", "a.c", "-odd"}, true, 0, DISPLAY_NORMAL, "src", Dropped("-odd"), false},
      {{"src", "/subdirsx", "-", ""},
       true,
       0,
       DISPLAY_NORMAL,
       "src",
       Dropped("/subdirsx") + Dropped("-"),
       false},
      {{"-"}, true, 0, DISPLAY_NORMAL, "", Dropped("-"), false},
      // A missing path is named after the dropped words, then the help.
      {{"nothing"}, false, 0, DISPLAY_NORMAL, "nothing", "quorrel: \"nothing" + missing, true},
      {{"a", "-b", "/s"},
       false,
       OPT_SUBDIRS,
       DISPLAY_NORMAL,
       "a",
       Dropped("-b") + "quorrel: \"a" + missing,
       true},
      // A document names the first one missing, as its usage error.
      {{"src", "gone", "/f:json", "lost"},
       false,
       OPT_FORMAT,
       DISPLAY_NORMAL,
       "src",
       "quorrel: \"gone" + missing,
       false},
      // Each missing path is named, in order, then the help once.
      {{"a", "src", "b"},
       false,
       0,
       DISPLAY_NORMAL,
       "a",
       "quorrel: \"a" + missing + "quorrel: \"b" + missing,
       true},
  };
  for (const CommandLineCase& c : cases) {
    std::vector<std::string> args;
    std::string line;
    for (const std::string& a : c.args) {
      args.push_back(Expand(a));
      line += " [" + args.back() + "]";
    }
    g_console = CConsole();
    bool ok = Parse(args);
    EXPECT_EQ(ok, c.ok) << line;
    EXPECT_EQ(g_console.flags, c.flags) << line;
    EXPECT_EQ(g_console.displayLevel, c.level) << line;
    EXPECT_EQ(g_console.versionRequested, c.version) << line;
    // A path that was read is joined to the directory; one that was not
    // looked at (after a usage error or --version) stays as given.
    const bool read = !c.version && (c.ok || c.help || c.err.find(missing) != std::string::npos);
    std::string path = Expand(c.path);
    if (read && c.path.rfind('@', 0) != 0)
      path = c.path.empty() ? here_ : here_ + SystemPath("/" + c.path);
    EXPECT_EQ(g_console.path, path) << line;
    std::string err = c.err;
    for (const std::string& a : c.args) {
      if (a.rfind('@', 0) != 0) continue;
      for (std::size_t at = err.find(a); at != std::string::npos; at = err.find(a, at + 1))
        err.replace(at, a.size(), Expand(a));
    }
    EXPECT_EQ(errors_, err) << line;
    EXPECT_EQ(printed_.find("Syntax:") != std::string::npos, c.help) << line;
    if (!c.help) {
      EXPECT_EQ(printed_, "") << line;
    }
  }
}

}  // namespace
