// Tests for the one pass over a read buffer's lines: on every instruction
// set, it must count exactly as the plain rule-by-rule reader, wherever a
// line or a comment marker falls against its 64-byte windows.
#include "engine/scan_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "engine/line_stats.h"
#include "reference_counter.h"
#include "scan_targets.h"

namespace {

struct CScanResult {
  CLineStats stats;
  int inBlockComment;
  std::size_t rest;  // where the pass stopped
};

// Runs the pass over an exactly sized heap copy of `text`, so a sanitizer
// build catches a read past its end.
CScanResult Scan(ScanLinesFunction scan, const std::string& text, int inBlockComment = 0) {
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.data(), text.size());
  CScanResult result{{}, inBlockComment, 0};
  const char* rest =
      scan(copy.get(), copy.get() + text.size(), result.inBlockComment, result.stats);
  result.rest = static_cast<std::size_t>(rest - copy.get());
  return result;
}

// Where the pass must stop: at the first line that holds a NUL or a 0x1A,
// or at the line that no line feed ends.
std::size_t ExpectedRest(const std::string& text) {
  std::size_t line = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0' || text[i] == '\x1A') return line;
    if (text[i] == '\n') line = i + 1;
  }
  return line;
}

class ScanLinesPass : public testing::TestWithParam<std::string> {};

void ExpectLikeTheReference(ScanLinesFunction scan, const std::string& text) {
  const CScanResult got = Scan(scan, text);
  const std::size_t rest = ExpectedRest(text);
  ASSERT_EQ(got.rest, rest) << testing::PrintToString(text);
  ASSERT_EQ(got.stats, ReferenceCountText(text.substr(0, rest))) << testing::PrintToString(text);
  // The block comment the lines leave open reaches the line the pass leaves.
  ASSERT_EQ(got.inBlockComment, Scan(ScanLinesPlain, text).inBlockComment)
      << testing::PrintToString(text);
}

// Random lines of every length up to a few windows, over the bytes that can
// change a class, with NULs and 0x1A bytes now and then.
TEST_P(ScanLinesPass, AgreesWithTheReferenceOnRandomLines) {
  const CScanPass pass(GetParam());
  const std::string alphabets[] = {
      std::string("/*\"\\#a \t-\xA7\xB0\r\v") + "xyz{};",
      "/*\"\\a ",
      std::string(30, 'a') + std::string(10, '\t') + std::string(10, ' ') + "/*\"\\#-",
      // Mostly lines with no comment marker, which are counted a window at a time.
      std::string(40, 'a') + std::string(8, ' ') + "\t\t\r\v#-;\xA7\xB0\"**/",
  };
  std::mt19937 random(16);
  for (const std::string& alphabet : alphabets) {
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, 200);
    for (int i = 0; i < 3000; ++i) {
      std::string text;
      for (int line = 0, lines = 1 + static_cast<int>(random() % 30); line < lines; ++line) {
        for (std::size_t n = length(random) % (line % 4 == 0 ? 201 : 70); n > 0; --n)
          text += random() % 5000 == 0   ? '\0'
                  : random() % 5000 == 0 ? '\x1A'
                                         : alphabet[pick(random)];
        text += '\n';
      }
      if (i % 2) text.resize(text.size() - random() % 40 % text.size());
      ExpectLikeTheReference(pass.function(), text);
    }
  }
}

// A comment marker, a quote or an escape at every place around the edges
// of the first windows, in a line that starts outside and inside a comment.
TEST_P(ScanLinesPass, FindsMarkersAcrossWindowEdges) {
  const CScanPass pass(GetParam());
  const char* const tokens[] = {"/*", "*/", "//", "\"", "\\\"", "/**/", "*//*", "\"*/\""};
  const char* const fills[] = {"a", " ", "-", "\t"};
  for (const char* fill : fills) {
    for (const char* token : tokens) {
      for (std::size_t at = 0; at < 200; ++at) {
        std::string line;
        while (line.size() < at) line += fill;
        line += token;
        line += " b";
        for (const char* before : {"", "/*\n"}) {
          const std::string text =
              std::string(before) + line + "\nnext\n*/\nlast;\n" + std::string(150, ' ') + "\n";
          SCOPED_TRACE(testing::PrintToString(text));
          ExpectLikeTheReference(pass.function(), text);
        }
      }
    }
  }
}

// Lines that end at each byte around the window edges, and lines longer
// than several windows, empty and of decoration only.
TEST_P(ScanLinesPass, TakesLinesOfEveryLengthAroundTheWindows) {
  const CScanPass pass(GetParam());
  for (std::size_t length = 0; length < 300; ++length) {
    for (const char* unit : {"x", " ", "*", "\t", "#"}) {
      std::string text;
      for (int copy = 0; copy < 3; ++copy) {
        std::string line;
        while (line.size() < length) line += unit;
        text += line + "\n";
      }
      text += "int tail;\n";
      SCOPED_TRACE(testing::PrintToString(unit) + " length " + std::to_string(length));
      ExpectLikeTheReference(pass.function(), text);
    }
  }
}

// The block-comment state comes in and goes out through the caller.
TEST_P(ScanLinesPass, CarriesTheBlockCommentState) {
  const CScanPass pass(GetParam());
  const std::string text = std::string(100, 'a') + "\nstill in it\n" + std::string(70, '*') +
                           "/ x\n/* again\n" + std::string(200, ' ') + "\n";
  const CScanResult fromCode = Scan(pass.function(), text, 0);
  const CScanResult fromComment = Scan(pass.function(), text, 1);
  EXPECT_EQ(fromCode.rest, text.size());
  EXPECT_EQ(fromCode.inBlockComment, 1);
  EXPECT_EQ(fromComment.inBlockComment, 1);
  EXPECT_EQ(fromCode.stats.codeLines, 3);
  EXPECT_EQ(fromComment.stats.commentLines, 3);
  EXPECT_EQ(fromComment.stats.codeLines, 1);
}

INSTANTIATE_TEST_SUITE_P(Passes, ScanLinesPass, testing::ValuesIn(AllScanPasses()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return PassName(info.param);
                         });

// Every instruction set named can be chosen, and the choice undone.
TEST(ScanLines, NamesAndChoosesItsTargets) {
  const std::vector<std::string> targets = ScanLinesTargets();
  ASSERT_FALSE(targets.empty());
  const std::string best = ScanLinesTarget();
  EXPECT_EQ(best, targets.front());
  for (const std::string& target : targets) {
    EXPECT_TRUE(SetScanLinesTarget(target));
    EXPECT_EQ(ScanLinesTarget(), target);
  }
  EXPECT_FALSE(SetScanLinesTarget("no such instruction set"));
  EXPECT_TRUE(SetScanLinesTarget(""));
  EXPECT_EQ(ScanLinesTarget(), best);
}

}  // namespace
