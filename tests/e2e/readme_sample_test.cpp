// Keeps the sample output in README.md honest: runs the built program on
// examples/demo and compares what it prints with the README's text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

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

// Returns `output` with the paths of its "Processing path: " lines shown as
// typed: the program prints them joined to the working directory, which is
// wherever the repository lies (and, on Windows, with backslashes).
std::string PathsAsTyped(const std::string& output) {
  const std::string heading = "Processing path: ";
  std::istringstream lines(output);
  std::string result;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(heading, 0) == 0) {
      std::string path = line.substr(heading.size());
      for (char& c : path) {
        if (c == '\\') c = '/';
      }
      size_t typed = path.rfind("examples/demo");
      if (typed != std::string::npos) line = heading + path.substr(typed);
    }
    result += line;
    if (!lines.eof()) result += '\n';
  }
  return result;
}

// Returns `text` with its CR LF line ends made LF.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

class ReadmeSampleTest : public ::testing::Test {
 protected:
  // Runs the program from the top of the repository and returns its output
  // with the working directory taken off the paths it prints, so they read
  // as typed.
  std::string RunInSourceDir(const std::vector<std::string>& args) {
    RunResult r = RunQuorrel(args, InDirectory(QUORREL_SOURCE_DIR));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    return PathsAsTyped(r.out);
  }

  std::string readme_ =
      WithoutCarriageReturns(ReadWholeFile(std::string(QUORREL_SOURCE_DIR) + "/README.md"));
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
  EXPECT_NE(out.find("\n" + sample + "\n"), std::string::npos) << "README block:\n"
                                                               << sample << "program output:\n"
                                                               << out;
}

TEST_F(ReadmeSampleTest, LanguageTableIsOneTheProgramPrints) {
  std::string sample = ReadmeSample(readme_, "languages");
  ASSERT_FALSE(sample.empty()) << "README.md has no fenced \"languages\" sample between markers";
  std::string out = RunInSourceDir({"examples/demo", "/s", "/languages"});
  EXPECT_NE(out.find("\n" + sample + "\n"), std::string::npos) << out;
}

#if !defined(_WIN32)  // the document's paths are POSIX paths here
// Returns the document `text` with the repository's directory taken off its
// paths, and, with `squeeze`, without white space (the samples hold none
// inside their strings).
std::string DocumentAsTyped(std::string text, bool squeeze) {
  const std::string top = std::string(QUORREL_SOURCE_DIR) + "/";
  for (std::size_t at; (at = text.find(top)) != std::string::npos;) text.erase(at, top.size());
  if (squeeze) std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  return WithoutCarriageReturns(text);
}

TEST_F(ReadmeSampleTest, DocumentsMatchTheProgram) {
  for (const char* name : {"json", "csv"}) {
    std::string sample = ReadmeSample(readme_, name);
    ASSERT_FALSE(sample.empty()) << "README.md has no fenced sample " << name;
    const std::size_t command = sample.find('\n');
    std::istringstream words(sample.substr(2, command - 2));
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    ASSERT_EQ(args.at(0), "quorrel");
    args.erase(args.begin());
    RunResult r = RunQuorrel(args, InDirectory(QUORREL_SOURCE_DIR));
    EXPECT_EQ(r.status, 0);
    const bool squeeze = std::string(name) == "json";
    EXPECT_EQ(DocumentAsTyped(sample.substr(command + 1), squeeze), DocumentAsTyped(r.out, squeeze))
        << name;
  }
}
#endif

}  // namespace
