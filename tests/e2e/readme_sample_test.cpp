// Keeps the sample output in README.md honest: runs the built program on
// examples/demo and compares what it prints with the README's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_util.h"

namespace {

// Returns the repository's top directory with symbolic links resolved, as the
// program sees it once it runs there.
std::string SourceDir() { return std::filesystem::canonical(QUORREL_SOURCE_DIR).string(); }

// Returns the text of the fenced block between the README's marker comments
// `<!-- readme-sample: name -->` and `<!-- /readme-sample: name -->`, without
// the fence lines; empty when the markers or the fence are missing.
std::string ReadmeSample(const std::string& readme, const std::string& name) {
  const std::string begin = "<!-- readme-sample: " + name + " -->\n";
  const std::string end = "<!-- /readme-sample: " + name + " -->";
  size_t from = readme.find(begin);
  if (from == std::string::npos) return "";
  from += begin.size();
  size_t to = readme.find(end, from);
  if (to == std::string::npos) return "";
  std::string region = readme.substr(from, to - from);
  const std::string open = "```text\n";
  const std::string close = "```\n";
  if (region.rfind(open, 0) != 0 || region.size() < open.size() + close.size() ||
      region.compare(region.size() - close.size(), close.size(), close) != 0) {
    return "";
  }
  return region.substr(open.size(), region.size() - open.size() - close.size());
}

// Returns `text` with every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class ReadmeSampleTest : public ::testing::Test {
 protected:
  // Runs the program from the top of the repository and returns its output
  // with the working directory taken off the paths it prints, so they read
  // as typed.
  std::string RunInSourceDir(const std::vector<std::string>& args) {
    RunResult r = RunQuorrel(args, InDirectory(source_));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    return ReplaceAll(r.out, "Processing path: " + source_ + "/", "Processing path: ");
  }

  std::string source_ = SourceDir();
  std::string readme_ = ReadWholeFile(source_ + "/README.md");
};

TEST_F(ReadmeSampleTest, NormalRunMatchesTheProgram) {
  std::string sample = ReadmeSample(readme_, "normal");
  ASSERT_FALSE(sample.empty()) << "README.md has no fenced \"normal\" sample between markers";
  EXPECT_EQ(sample, "$ quorrel examples/demo /s\n" + RunInSourceDir({"examples/demo", "/s"}));
}

TEST_F(ReadmeSampleTest, VerboseBlockIsOneTheProgramPrints) {
  std::string sample = ReadmeSample(readme_, "verbose");
  ASSERT_FALSE(sample.empty()) << "README.md has no fenced \"verbose\" sample between markers";
  // The sample is the block of hello.c, cut from the verbose run of the tree;
  // in that run every block starts a line and ends with an empty line.
  ASSERT_EQ(sample.rfind("hello.c (", 0), 0u) << sample;
  std::string out = RunInSourceDir({"examples/demo", "/s", "/v"});
  EXPECT_NE(out.find("\n" + sample + "\n"), std::string::npos)
      << "README block:\n" << sample << "program output:\n" << out;
}

}  // namespace
