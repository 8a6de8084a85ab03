// End-to-end table of whole command lines, run in a small tree on every
// system: the paths and options typed, and what the run writes to standard
// output and standard error, and its status.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "e2e_util.h"
#include "test_util.h"
#if defined(_WIN32)
#include "test_util_win32.h"
#endif

namespace {

std::string Dropped(const std::string& word) {
  return "quorrel: \"" + word +
         "\" ignored: neither an option nor the path (the first argument, or the one after --)\n";
}

std::string Missing(const std::string& path) {
  return "quorrel: \"" + path + "\" does not exist\n";
}

// The counts of files that each hold code lines only, as the tree's do.
struct Counts {
  std::int64_t bytes, characters, lines, files;
};

std::string Summary(const Counts& c) {
  const int width = std::snprintf(nullptr, 0, "%" PRId64, c.lines) + 1;
  auto count = [&](std::int64_t value) {
    char text[64];
    std::snprintf(text, sizeof text, "%*" PRId64, width, value);
    return std::string(text);
  };
  auto size = [](std::int64_t value) { return std::to_string(value) + " bytes"; };
  return "Global Summary (" + size(c.bytes) + ", actual: " + size(c.characters) +
         ")\n"
         "-----------------------------------------------\n"
         "  Number of lines of code:       " +
         count(c.lines) + "\n  Number of directive lines:     " + count(0) +
         "\n  Number of empty lines:         " + count(0) +
         "\n  Number of comment lines:       " + count(0) +
         "\n  Number of empty comment lines: " + count(0) +
         "\n  -------------------------------------------\n"
         "  Total number of lines:         " +
         count(c.lines) + "\n-----------------------------------------------\n\n" +
         std::to_string(c.files) + " file(s) processed.\n\nDone.\n";
}

class CommandLineEndToEnd : public ::testing::Test {
 protected:
  // src/a.c, src/sub/c.c, lib/b.c, top.c and the directory -odd/ with d.c.
  void SetUp() override {
    WriteFile(dir_.Join(SystemPath("src/a.c")), "a;\n");
    WriteFile(dir_.Join(SystemPath("src/sub/c.c")), "c;\n");
    WriteFile(dir_.Join(SystemPath("lib/b.c")), "b;\nb;\n");
    WriteFile(dir_.Join("top.c"), "t;\n");
    WriteFile(dir_.Join(SystemPath("-odd/d.c")), "d;\n");
    here_ = RealPath(dir_.path());
  }

  // The text of a normal run: the banner, each heading (relative to the
  // tree, "" for the tree itself) with its dots, and the summary.
  std::string Text(const std::vector<std::pair<std::string, int>>& headings,
                   const Counts& counts) const {
    std::string text = kBanner + "\n";
    for (const auto& [heading, dots] : headings)
      text += "Processing path: " + here_ + (heading.empty() ? "" : SystemPath("/" + heading)) +
              "\n\n" + std::string(dots, '.') + "\n\n";
    return text + Summary(counts);
  }

  ScopedTempDir dir_;
  std::string here_;
};

// Runs quorrel for a document in `options`' directory, on Windows without
// the text mode's CR.
RunResult RunForDocumentIn(const std::vector<std::string>& args, const RunOptions& options) {
#if defined(_WIN32)
  return RunProgramRaw(QUORREL_BINARY, args, options);
#else
  return RunQuorrel(args, options);
#endif
}

TEST_F(CommandLineEndToEnd, PathsAndOptionsAsTyped) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
  };
  const Counts one = {3, 2, 1, 1};
  const std::string usage = "; quorrel --help lists the options\n";
  const Case cases[] = {
      // Several paths, one run: one banner, each path's headings, one summary.
      {{"src", "lib"}, Text({{"src", 1}, {"lib", 1}}, {9, 6, 3, 2}), "", 0},
      {{"/s", "src", "lib"}, Text({{"src", 1}, {"src/sub", 1}, {"lib", 1}}, {12, 8, 4, 3}), "", 0},
      // A path inside another is walked once, where the walk reaches it first.
      {{"src", SystemPath("src/sub"), "/s"},
       Text({{"src", 1}, {"src/sub", 1}}, {6, 4, 2, 2}),
       "",
       0},
      {{SystemPath("src/sub"), "src", "/s"},
       Text({{"src/sub", 1}, {"src", 1}}, {6, 4, 2, 2}),
       "",
       0},
      {{"src", "src"}, Text({{"src", 1}}, one), "", 0},
      // So is a file, named twice or found again in a directory given.
      {{"top.c", "top.c"}, Text({{"top.c", 1}}, one), "", 0},
      {{"", "top.c"}, Text({{"", 1}}, one), "", 0},
      {{"top.c", ""}, Text({{"top.c", 1}, {"", 0}}, one), "", 0},
      // After "--" every argument is a path; "-x" before it is dropped.
      {{"--", "-odd", "lib"}, Text({{"-odd", 1}, {"lib", 1}}, {9, 6, 3, 2}), "", 0},
      {{"lib", "-x"}, Text({{"lib", 1}}, {6, 4, 2, 1}), Dropped("-x"), 0},
      // Every path is checked first: each missing one is named, then the help.
      {{"src", "gone", "-x", "lost"},
       kBanner + kSyntax,
       Dropped("-x") + Missing("gone") + Missing("lost"),
       kMissingPathStatus},
      {{"gone", "--format=csv"}, "", Missing("gone"), kUsageErrorStatus},
      // Documents name paths as typed ("." for none) and follow the paths.
      {{"--format", "csv", "src", SystemPath("lib/")},
       "path,language,bytes,characters,lines,code,directives,comments,emptyComments,empty\r\n" +
           SystemPath("src/a.c") + ",C,3,2,1,1,0,0,0,0\r\n" + SystemPath("lib/b.c") +
           ",C,6,4,2,2,0,0,0,0\r\n",
       "",
       0},
      {{"/f:csv"},
       "path,language,bytes,characters,lines,code,directives,comments,emptyComments,empty\r\n" +
           SystemPath("./top.c") + ",C,3,2,1,1,0,0,0,0\r\n",
       "",
       0},
      // The long forms are strict where the "/" forms forgive.
      {{"--subdirs=no"},
       "",
       "quorrel: --subdirs takes no value (\"--subdirs=no\")" + usage,
       kUsageErrorStatus},
      {{"/subdirs:no", "lib"}, Text({{"lib", 1}}, {6, 4, 2, 1}), "", 0},
      {{"--display=loud"},
       "",
       "quorrel: unknown display mode \"loud\" for --display; the modes are normal and verbose\n",
       kUsageErrorStatus},
      {{"/display:loud", "lib"}, Text({{"lib", 1}}, {6, 4, 2, 1}), "", 0},
      {{"lib", "--format"},
       "",
       "quorrel: --format needs a value: text, json, csv or html\n",
       kUsageErrorStatus},
      {{"--display", "normal", "lib"}, Text({{"lib", 1}}, {6, 4, 2, 1}), "", 0},
      {{"--bogus"}, "", "quorrel: unknown option \"--bogus\"" + usage, kUsageErrorStatus},
      // The long help goes on to the options of our own; the others do not.
      {{"--help"}, kBanner + kSyntax + kOptionsOfOurOwn, "", 0},
      {{"/help"}, kBanner + kSyntax, "", 0},
      {{"-?"}, kBanner + kSyntax, "", 0},
      {{"/h", "lib"}, kBanner + kSyntax, "", 0},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " [" + a + "]";
    bool document = false;
    for (const std::string& a : c.args) document = document || a.find("csv") != std::string::npos;
    const RunOptions in = InDirectory(dir_.path());
    RunResult r = document ? RunForDocumentIn(c.args, in) : RunQuorrel(c.args, in);
    // Standard error keeps its text mode with a document too.
    for (std::size_t at = r.err.find("\r\n"); at != std::string::npos; at = r.err.find("\r\n", at))
      r.err.erase(at, 1);
    EXPECT_EQ(r.out, c.out) << line;
    EXPECT_EQ(r.err, c.err) << line;
    EXPECT_EQ(r.status, c.status) << line;
  }
}

TEST_F(CommandLineEndToEnd, JsonOfSeveralPathsHasOneListOfDirectories) {
  RunResult r = RunForDocumentIn({"src", "--format=json", "lib", "/s"}, InDirectory(dir_.path()));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string src = here_ + SystemPath("/src");
  const std::string lib = here_ + SystemPath("/lib");
  auto quoted = [](std::string text) {
    std::string json;
    for (char ch : text) {
      if (ch == '\\') json += '\\';
      json += ch;
    }
    return "\"" + json + "\"";
  };
  // "path" stays the first as processed; "paths" lists them all.
  EXPECT_EQ(r.out.find("{\"version\":\"1.3.11.2\",\"path\":" + quoted(src) + ",\"paths\":[" +
                       quoted(src) + "," + quoted(lib) + "],\"directories\":[{\"path\":\"src\""),
            0u)
      << r.out;
  for (const char* path : {"src/a.c", "src/sub", "src/sub/c.c", "lib", "lib/b.c"})
    EXPECT_NE(r.out.find("\"path\":" + quoted(SystemPath(path)) + ","), std::string::npos)
        << path << r.out;
  // The tree's own path stands only at the top: "path" and "paths".
  const std::string top = quoted(here_).substr(0, quoted(here_).size() - 1);
  std::size_t seen = 0;
  for (std::size_t at = r.out.find(top); at != std::string::npos; at = r.out.find(top, at + 1))
    ++seen;
  EXPECT_EQ(seen, 3u) << r.out;
  EXPECT_NE(r.out.find("\"summary\":{\"files\":3,"), std::string::npos);
}

}  // namespace
