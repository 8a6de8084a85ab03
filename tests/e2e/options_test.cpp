// End-to-end tests of the command line as a POSIX user types it: long
// options, --version, --, and the lines that name what the run leaves out.
#include <gtest/gtest.h>

#include <string>

#include "e2e_util.h"
#include "test_util.h"

namespace {

const std::string kVersionLine = "quorrel 1.3.11.2\n";

std::string Dropped(const std::string& word) {
  return "quorrel: \"" + word +
         "\" ignored: neither an option nor the path (the first argument, or the one after --)\n";
}

TEST(OptionsEndToEnd, VersionWinsOverEverythingElse) {
  ScopedTempDir dir;
  for (const auto& args : {std::vector<std::string>{"--version"},
                           {dir.Join("missing"), "/s", "--bogus", "--version", "extra"},
                           {"--help", "--version"}}) {
    RunResult r = RunQuorrel(args);
    EXPECT_EQ(r.status, 0) << args.size();
    EXPECT_EQ(r.out, kVersionLine) << args.size();
    EXPECT_EQ(r.err, "") << args.size();
  }
}

TEST(OptionsEndToEnd, UnknownLongOptionIsAUsageError) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\n");
  RunResult r = RunQuorrel({dir.path(), "--subdirz", "extra", "--worse"});
  EXPECT_EQ(r.status, kUsageErrorStatus);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "quorrel: unknown option \"--subdirz\"; quorrel --help lists the options\n");
  // Not even a missing path adds to it.
  RunResult missing = RunQuorrel({dir.Join("missing"), "--display=verbose", "--verbosex=1"});
  EXPECT_EQ(missing.status, kUsageErrorStatus);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err,
            "quorrel: unknown option \"--verbosex\"; quorrel --help lists the options\n");
}

TEST(OptionsEndToEnd, LongFormsRunAsTheSlashForms) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\n");
  WriteFile(dir.Join("sub/b.h"), "// b\n");
  RunResult slash = RunQuorrel({dir.path(), "/s", "/d:v", "/n"});
  RunResult dashes = RunQuorrel({"--subdirs", "--display=verbose", "--noheader", "--", dir.path()});
  EXPECT_EQ(slash.status, 0);
  EXPECT_EQ(dashes.status, 0);
  EXPECT_EQ(dashes.err, "");
  EXPECT_EQ(dashes.out, slash.out);
  EXPECT_NE(dashes.out.find("Header files not parsed.\n"), std::string::npos);

  // The long form of help goes on to the options of our own.
  RunResult help = RunQuorrel({"--h", "--verbose", "--subdirs"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, kBanner + kSyntax + kOptionsOfOurOwn);
  EXPECT_EQ(help.err, "");
}

TEST(OptionsEndToEnd, DroppedWordsAreNamedAndChangeNothingElse) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\n");
  WriteFile(dir.Join("src/b.c"), "b;\nb;\n");
  RunResult plain = RunQuorrel({dir.path()});
  RunResult extra = RunQuorrel({dir.path(), "-extra", "/subdirsx", "-"});
  EXPECT_EQ(extra.status, 0);
  EXPECT_EQ(extra.out, plain.out);
  EXPECT_EQ(extra.err, Dropped("-extra") + Dropped("/subdirsx") + Dropped("-"));

  // A path after an option is a path, absolute or not: what was typed is
  // counted, as a run of that path as its first argument counts it.
  RunResult first = RunQuorrel({dir.Join("src"), "/s"});
  for (const std::string& late : {std::string("src"), dir.Join("src")}) {
    RunResult r = RunQuorrel({"/s", late}, InDirectory(dir.path()));
    EXPECT_EQ(r.status, 0) << late;
    EXPECT_EQ(r.out, first.out) << late;
    EXPECT_EQ(r.err, "") << late;
  }
}

TEST(OptionsEndToEnd, MissingPathIsNamedAfterTheDroppedWords) {
  ScopedTempDir dir;
  RunResult r = RunQuorrel({"no-such-dir", "/s", "-other"}, InDirectory(dir.path()));
  EXPECT_EQ(r.status, kMissingPathStatus);
  EXPECT_EQ(r.out, kBanner + kSyntax);
  EXPECT_EQ(r.err, Dropped("-other") + "quorrel: \"no-such-dir\" does not exist\n");
}

}  // namespace
