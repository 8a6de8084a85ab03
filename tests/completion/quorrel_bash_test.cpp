// Tests for the bash completion script: what it offers for partial words, in
// a directory and a git repository made by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace {

const std::string kScript = std::string(QUORREL_SOURCE_DIR) + "/completion/quorrel.bash";

// Sources the script and completes the last of `words` as bash would hand
// them over (a word that holds "=" already split at it, unless `breaks`
// leaves "=" out); prints the offers sorted, one a line, then the compopt
// options asked for.
const char kDriver[] = R"(
source "$1" || exit 1
# git sees the test's repository only, not one around the test's directory.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_CEILING_DIRECTORIES=${PWD%/*}
[ "$2" = default ] || COMP_WORDBREAKS=$2
shift 2
compopt() { asked+=" $*"; }
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
_quorrel quorrel "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
if [ ${#COMPREPLY[@]} -gt 0 ]; then printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort; fi
echo "compopt:$asked"
)";

class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(dir_.Join("src"));
    MakeDirs(dir_.Join("sub"));
    MakeDirs(dir_.Join("-odd"));
    WriteFile(dir_.Join("s.c"), "s;\n");
  }

  // Returns what the script offers for `words`, after "quorrel", completed
  // in the test's directory.
  std::string Complete(const std::vector<std::string>& words, const std::string& breaks = "default",
                       const std::string& program = "quorrel") {
    std::vector<std::string> args = {"-c", kDriver, "bash", kScript, breaks, program};
    args.insert(args.end(), words.begin(), words.end());
    RunResult r = RunProgram("bash", args, InDirectory(dir_.path()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
  }

  ScopedTempDir dir_;
};

TEST_F(CompletionTest, OffersOptionsValuesAndDirectories) {
  struct Case {
    std::vector<std::string> words;
    const char* offers;
  };
  const Case cases[] = {
      {{"--s"}, "--subdirs\ncompopt:\n"},
      {{"--v"}, "--verbose\n--version\ncompopt:\n"},
      // An option that takes a value: no blank after it.
      {{"--disp"}, "--display=\ncompopt: -o nospace\n"},
      {{"--g"}, "--git\n--git=\ncompopt:\n"},
      {{"--hi"}, "--history\n--history=\ncompopt:\n"},
      {{"--nothing"}, "compopt:\n"},
      // Values: bash hands over "--display", "=" and the part after it.
      {{"--display", "="}, "normal\nverbose\ncompopt:\n"},
      {{"--display", "=", "v"}, "verbose\ncompopt:\n"},
      {{"--d", "=", "n"}, "normal\ncompopt:\n"},
      {{"--format", "="}, "csv\nhtml\njson\ntext\ncompopt:\n"},
      {{"--f", "=", "j"}, "json\ncompopt:\n"},
      {{"--exclude", "="}, "compopt:\n"},
      // After "@", the files and directories that could hold patterns.
      {{"--exclude", "=", "@s"}, "@s.c\n@src/\n@sub/\ncompopt:\n"},
      {{"--exclude", "=", "@sr"}, "@src/\ncompopt: -o nospace\n"},
      // A required value may be the next argument; --git's may not.
      {{"--format", "j"}, "json\ncompopt:\n"},
      {{"--d", ""}, "normal\nverbose\ncompopt:\n"},
      {{"--exclude", "@sr"}, "@src/\ncompopt: -o nospace\n"},
      {{"--git", "s"}, "src\nsub\ncompopt: -o filenames\n"},
      // Without a program that lists languages, --type has nothing to offer.
      {{"--type", "="}, "compopt:\n"},
      // Directories only for the path, also one that begins with "-" after --.
      {{"s"}, "src\nsub\ncompopt: -o filenames\n"},
      {{"--subdirs", "--", "-o"}, "-odd\ncompopt: -o filenames\n"},
      {{"--", "--"}, "compopt: -o filenames\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += " [" + w + "]";
    EXPECT_EQ(Complete(c.words), c.offers) << line;
  }
  // The languages come from the program itself.
  EXPECT_EQ(Complete({"--type", "=", "py"}, "default", QUORREL_BINARY), "python\ncompopt:\n");
  EXPECT_EQ(Complete({"--t", "=", "c/"}, "default", QUORREL_BINARY), "c/c++-header\ncompopt:\n");
  EXPECT_EQ(Complete({"--type", "=", "a"}, "default", QUORREL_BINARY),
            "ada\nall\nassembly\nawk\ncompopt:\n");
  // Where "=" does not split words, the whole word is completed.
  EXPECT_EQ(Complete({"--display=n"}, " \t\n"), "--display=normal\ncompopt:\n");
}

TEST_F(CompletionTest, OffersBranchesAndTagsOfTheRepositoryAtHand) {
  const std::string repo = dir_.Join("repo");
  RunResult made = RunProgram(
      "bash", {"-c",
               "export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null && "
               "git init -q -b trunk \"$1\" && cd \"$1\" && "
               "git -c user.name=t -c user.email=t@example.org commit -q --allow-empty -m one && "
               "git branch feature && git tag v1.0 && git tag v2.0",
               "bash", repo});
  if (made.status == 127) GTEST_SKIP() << "no git here";
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(Complete({repo, "--git", "="}), "feature\ntrunk\nv1.0\nv2.0\ncompopt:\n");
  EXPECT_EQ(Complete({"--git", "=", "v"}), "compopt:\n");  // the directory is no repository
  EXPECT_EQ(Complete({"repo", "--g", "=", "v"}), "v1.0\nv2.0\ncompopt:\n");
  // The end of a range, after two dots or three.
  EXPECT_EQ(Complete({repo, "--git", "=", "v1.0..v"}), "v1.0..v1.0\nv1.0..v2.0\ncompopt:\n");
  EXPECT_EQ(Complete({repo, "--git", "=", "trunk...f"}), "trunk...feature\ncompopt:\n");
  EXPECT_EQ(Complete({repo, "--git=v1.0..t"}, " \t\n"), "--git=v1.0..trunk\ncompopt:\n");
  EXPECT_EQ(Complete({"repo", "--hi", "=", "f"}), "feature\ncompopt:\n");
  EXPECT_EQ(Complete({"repo", "--he", "=", "f"}), "compopt:\n");  // that is --help
  EXPECT_EQ(Complete({repo, "--history", "=", "v1.0..t"}), "v1.0..trunk\ncompopt:\n");
}

}  // namespace
