// Tests for the source file reader: the text-mode reading rules, line
// splitting across reads, and the failures it reports.
#include "engine/count_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/line_stats.h"
#include "platform/platform.h"
#include "reference_counter.h"
#include "scan_targets.h"
#include "test_util.h"

namespace {

using namespace std::string_literals;

struct Counts {
  std::int64_t lines, code, comment, emptyComment, empty, directive, characters;
};

CLineStats Expected(const Counts& c) {
  CLineStats s;
  s.lines = c.lines;
  s.codeLines = c.code;
  s.commentLines = c.comment;
  s.emptyCommentLines = c.emptyComment;
  s.emptyLines = c.empty;
  s.directiveLines = c.directive;
  s.characters = c.characters;
  return s;
}

// Feeds `text` to a counter in pieces of `piece` bytes (0: all at once),
// taking its lines with `scan`.
CLineStats CountText(const std::string& text, std::size_t piece = 0,
                     ScanLinesFunction scan = ScanLines) {
  CLineStats stats;
  CTextCounter counter(stats, scan);
  if (piece == 0) piece = std::max<std::size_t>(text.size(), 1);
  for (std::size_t at = 0; at < text.size(); at += piece) {
    // Each piece from its own exactly sized copy, so reads past it show up
    // under a sanitizer.
    std::vector<char> copy(text.begin() + at, text.begin() + std::min(text.size(), at + piece));
    if (!counter.Feed(copy.data(), copy.size())) break;
  }
  counter.Finish();
  return stats;
}

struct TextCase {
  const char* name;
  std::string text;
  Counts counts;  // lines, code, comment, emptyComment, empty, directive, characters
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

const std::string kLongPad(4000, '-');

// Thirty short lines, more than a window of the SIMD pass.
const std::string kShortLines = [] {
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "ab\n";
  return lines;
}();

const TextCase kTextCases[] = {
    {"empty file", "", {0, 0, 0, 0, 0, 0, 0}},
    {"CR LF line ends", "int a;\r\n\r\n// x\r\n", {3, 1, 1, 0, 1, 0, 10}},
    {"LF line ends", "int a;\n\n// x\n", {3, 1, 1, 0, 1, 0, 10}},
    {"no final line feed", "int a;\n// x", {2, 1, 1, 0, 0, 0, 10}},
    {"final line feed adds no line", "a\n", {1, 1, 0, 0, 0, 0, 1}},
    {"an empty last line", "a\n\n", {2, 1, 0, 0, 1, 0, 1}},
    {"white space only", " \t\f\v \n\t\n", {2, 0, 0, 0, 2, 0, 0}},
    {"white space in a comment", "/*\n \t\f\v\n*/\n", {3, 0, 0, 3, 0, 0, 4}},
    {"trimmed both ends", "  x = 1;  \n", {1, 1, 0, 0, 0, 0, 6}},
    {"0x85 and 0xA0 are not white space", "\xA0x\x85\n", {1, 1, 0, 0, 0, 0, 3}},
    {"a lone CR stays in the line", "a\rb\r// c\r", {1, 1, 0, 0, 0, 0, 8}},
    {"CR CR LF", "\r\r\na\n", {2, 1, 0, 0, 1, 0, 1}},
    {"CR alone ends no comment", "// x\ry\n", {1, 0, 1, 0, 0, 0, 6}},
    {"0x1A ends the input", "a\n\x1A b\nc\n", {1, 1, 0, 0, 0, 0, 1}},
    {"0x1A inside a line",
     "a\nb\x1A"
     "c\nd\n",
     {2, 2, 0, 0, 0, 0, 2}},
    {"0x1A first",
     "\x1A"
     "abc\n",
     {0, 0, 0, 0, 0, 0, 0}},
    {"0x1A after a NUL on its line",
     "a\0b\x1A"
     "c\nd\n"s,
     {1, 1, 0, 0, 0, 0, 1}},
    {"0x1A far into a long line",
     std::string(100, 'x') + "\x1A" + std::string(100, 'z') + "\nz\n",
     {1, 1, 0, 0, 0, 0, 100}},
    {"0x1A after a window of lines", kShortLines + "\x1A" + kShortLines, {30, 30, 0, 0, 0, 0, 60}},
    {"NUL cuts its line", "ab\0// c\nd\n"s, {2, 2, 0, 0, 0, 0, 3}},
    {"NUL hides a comment end", "/*\0*/\nx\n"s, {2, 0, 1, 1, 0, 0, 3}},
    {"NUL first", "\0abc\n"s, {1, 0, 0, 0, 1, 0, 0}},
    {"NUL in the last line", "x\n y\0z"s, {2, 2, 0, 0, 0, 0, 2}},
    {"a run of NULs", "x\n"s + std::string(10000, '\0') + "\ny\0\0\0z\n"s, {3, 2, 0, 0, 1, 0, 2}},
    {"NULs and line feeds",
     "\0\n\0\0\n\n"s + std::string(100, 'a') + "\0\n"s,
     {4, 1, 0, 0, 3, 0, 100}},
    {"BOM before a number sign", "\xEF\xBB\xBF#include <a.h>\n", {1, 1, 0, 0, 0, 0, 17}},
    {"directive", "  #include <a.h>\n#\n", {2, 1, 0, 0, 1, 1, 15}},
    {"2047 bytes and a line feed are one line",
     std::string(2047, 'x') + "\n",
     {1, 1, 0, 0, 0, 0, 2047}},
    {"a long line is one line", std::string(5000, 'x') + "\n", {1, 1, 0, 0, 0, 0, 5000}},
    {"line comment far into a line", kLongPad + "// c\n", {1, 0, 1, 0, 0, 0, 4004}},
    {"block comment far into a line", kLongPad + "/* c\nd\n*/\n", {3, 0, 2, 1, 0, 0, 4007}},
};

// Each case on each pass: the plain one and the SIMD one on every
// instruction set of this processor.
class TextCaseTest : public testing::TestWithParam<std::tuple<TextCase, std::string>> {};

TEST_P(TextCaseTest, CountsAsExpected) {
  const TextCase& c = std::get<0>(GetParam());
  const CScanPass pass(std::get<1>(GetParam()));
  EXPECT_EQ(CountText(c.text, 0, pass.function()), Expected(c.counts));
  EXPECT_EQ(ReferenceCountText(c.text), Expected(c.counts)) << "the reference disagrees";
}

// However the bytes are cut into reads, the counts are the same: a CR LF,
// a NUL and its line feed, or a comment marker may straddle two of them.
TEST_P(TextCaseTest, DoesNotDependOnHowTheInputIsCut) {
  const TextCase& c = std::get<0>(GetParam());
  const CScanPass pass(std::get<1>(GetParam()));
  const CLineStats whole = CountText(c.text, 0, pass.function());
  for (std::size_t piece : {1, 2, 3, 7, 63, 64, 65, 129, 4096}) {
    EXPECT_EQ(CountText(c.text, piece, pass.function()), whole) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextCaseTest,
                         testing::Combine(testing::ValuesIn(kTextCases),
                                          testing::ValuesIn(AllScanPasses())),
                         [](const testing::TestParamInfo<TextCaseTest::ParamType>& info) {
                           return PassName(std::get<0>(info.param).name) + "_" +
                                  PassName(std::get<1>(info.param));
                         });

TEST(CTextCounter, IgnoresInputAfterTheEndOfText) {
  CLineStats stats;
  CTextCounter counter(stats);
  EXPECT_TRUE(counter.Feed("a\nb", 3));
  EXPECT_FALSE(
      counter.Feed("c\x1A"
                   "d\n",
                   4));
  EXPECT_FALSE(counter.Feed("e\nf\n", 4));
  counter.Finish();
  EXPECT_EQ(stats, Expected({2, 2, 0, 0, 0, 0, 3}));
}

// Random bytes over the ones the reader cares about, cut at random places,
// must count exactly as the plain version reads them, on every pass.
class CTextCounterPass : public testing::TestWithParam<std::string> {};

TEST_P(CTextCounterPass, AgreesWithTheReferenceOnRandomText) {
  const CScanPass pass(GetParam());
  const std::string alphabet = "\n\n\n\r\r\0\0 \t\vab/*\"\\#-"s;
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 1500);
  std::uniform_int_distribution<int> rare(0, 200);
  for (int i = 0; i < 20000; ++i) {
    std::string text(length(random), ' ');
    for (char& c : text) c = rare(random) == 0 ? '\x1A' : alphabet[pick(random)];
    const CLineStats expected = ReferenceCountText(text);
    ASSERT_EQ(expected.lines, expected.codeLines + expected.commentLines +
                                  expected.emptyCommentLines + expected.emptyLines);

    // Lines longer than a few bytes, for one text in four, are streamed
    // through the classifier instead of held.
    CLineStats stats;
    CTextCounter counter(stats, pass.function(),
                         i % 4 == 3 ? std::size_t{1} + random() % 16 : CTextCounter::kLongLine);
    std::size_t at = 0;
    while (at < text.size()) {
      // Short pieces, pieces long enough for the windows of the SIMD pass,
      // and the whole text at once.
      const std::size_t longest = i % 3 == 0 ? 40 : i % 3 == 1 ? 700 : text.size();
      const std::size_t piece = std::min(text.size() - at, std::size_t{1} + random() % longest);
      std::vector<char> copy(text.begin() + at, text.begin() + at + piece);
      if (!counter.Feed(copy.data(), copy.size())) break;
      at += piece;
    }
    counter.Finish();
    ASSERT_EQ(stats, expected) << "text " << testing::PrintToString(text);
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, CTextCounterPass, testing::ValuesIn(AllScanPasses()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return PassName(info.param);
                         });

// ---- Files -----------------------------------------------------------------

TEST(CountFile, CountsAFileAndTakesItsSizeAsStored) {
  ScopedTempDir dir;
  struct FileCase {
    const char* name;
    std::string contents;
    Counts counts;
  };
  const FileCase cases[] = {
      {"crlf.c", "int a;\r\n\r\n// x\r\n", {3, 1, 1, 0, 1, 0, 10}},
      {"lf.c", "int a;\n\n// x\n", {3, 1, 1, 0, 1, 0, 10}},
      {"empty.c", "", {0, 0, 0, 0, 0, 0, 0}},
      {"eot.c",
       "a\n\x1A"
       "further\nlines\n",
       {1, 1, 0, 0, 0, 0, 1}},
      // Not "nul.c": on Windows that names the null device.
      {"nul_byte.c", "x\0yz\n/*\n"s, {2, 1, 0, 1, 0, 0, 3}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Join(c.name);
    WriteFile(path, c.contents);
    CLineStats stats;
    int error = 0;
    EXPECT_TRUE(CountFile(path.c_str(), stats, &error));
    CLineStats expected = Expected(c.counts);
    expected.bytes = static_cast<std::int64_t>(c.contents.size());
    EXPECT_EQ(stats, expected);
  }
}

// Lines and CR LF pairs that straddle the reader's own reads, and a line far
// longer than one read.
TEST(CountFile, ReadsLargeFilesLikeTheirText) {
  ScopedTempDir dir;
  std::string text;
  std::mt19937 random(11);
  const std::string lines[] = {
      "int x = 1;",  "  // note", "/* open",          "   text",
      " */",         "",          "#define A \"/*\"", "\t\tcall(a, \"\\\"\");",
      "  \0 hidden"s};
  while (text.size() < 1'000'000) {
    std::string line = lines[random() % std::size(lines)];
    if (random() % 50 == 0) line += std::string(random() % 300'000, 'q');
    text += line;
    text += random() % 2 ? "\r\n" : "\n";
  }
  const std::string path = dir.Join("large.c");
  WriteFile(path, text);
  CLineStats stats;
  int error = 0;
  ASSERT_TRUE(CountFile(path.c_str(), stats, &error));
  CLineStats expected = ReferenceCountText(text);
  expected.bytes = static_cast<std::int64_t>(text.size());
  EXPECT_EQ(stats, expected);
}

TEST(CountFile, CountsATwoMegabyteLineAsOneLine) {
  ScopedTempDir dir;
  std::string text;
  while (text.size() < 2 * 1024 * 1024) text += "var a=b+\"c//\";function f(){return 1}/*x*/";
  const std::size_t lineLength = text.size();
  text += "\n// end\n";
  const std::string path = dir.Join("min.js");
  WriteFile(path, text);
  CLineStats stats;
  int error = 0;
  ASSERT_TRUE(CountFile(path.c_str(), stats, &error));
  CLineStats expected = Expected({2, 1, 1, 0, 0, 0, static_cast<std::int64_t>(lineLength) + 6});
  expected.bytes = static_cast<std::int64_t>(text.size());
  EXPECT_EQ(stats, expected);
}

TEST(CountFile, StartsEveryFileOutsideABlockComment) {
  ScopedTempDir dir;
  WriteFile(dir.Join("open.c"), "x = 1; /* left open\n");
  WriteFile(dir.Join("next.c"), "y = 2;\n");
  CLineStats first;
  CLineStats second;
  int error = 0;
  ASSERT_TRUE(CountFile(dir.Join("open.c").c_str(), first, &error));
  ASSERT_TRUE(CountFile(dir.Join("next.c").c_str(), second, &error));
  EXPECT_EQ(second.codeLines, 1);
  EXPECT_EQ(second.commentLines, 0);
}

// A failure comes back as the system's error code; nothing is written.
TEST(CountFile, HandsBackAMissingFile) {
  ScopedTempDir dir;
  const std::string path = dir.Join("missing.c");
  CLineStats stats;
  stats.lines = 5;
  stats.bytes = 9;
  const CLineStats before = stats;
  int error = 0;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CountFile(path.c_str(), stats, &error));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(stats, before);
}

// A directory opens on POSIX but cannot be read; either way it fails.
TEST(CountFile, HandsBackAFileThatCannotBeRead) {
  ScopedTempDir dir;
  const std::string path = dir.Join("sub.c");
  MakeDirs(path);
  CLineStats stats;
  int error = 0;
  EXPECT_FALSE(CountFile(path.c_str(), stats, &error));
  // POSIX fails the read, Windows the open.
  EXPECT_TRUE(error == EISDIR || error == EACCES) << error;
}

// The size comes from the file system, not from the bytes read: a sparse
// 5 GiB file whose text ends at once with 0x1A is counted without reading it.
TEST(CountFile, TakesASizeBeyondThirtyTwoBits) {
  ScopedTempDir dir;
  const std::string path = dir.Join("sparse.c");
  WriteFile(path, "int a;\n\x1A");
  const std::int64_t size = std::int64_t{5} << 30;
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const bool grown = ftruncate(fd, size) == 0;
  close(fd);
  if (!grown) GTEST_SKIP() << "no sparse files here";
  CLineStats stats;
  int error = 0;
  ASSERT_TRUE(CountFile(path.c_str(), stats, &error));
  EXPECT_EQ(stats.bytes, size);
  EXPECT_EQ(stats.lines, 1);
  EXPECT_EQ(stats.codeLines, 1);
}

// Pseudo files report a size of 0 and still have text; it is read to its end.
TEST(CountFile, ReadsAFileWhoseSizeIsGivenAsZero) {
  const char* path = "/proc/version";
  const std::string text = ReadWholeFile(path);
  if (text.empty()) GTEST_SKIP() << "no " << path << " here";
  CLineStats stats;
  int error = 0;
  ASSERT_TRUE(CountFile(path, stats, &error));
  EXPECT_EQ(stats.bytes, 0);
  EXPECT_EQ(stats, ReferenceCountText(text));
}

}  // namespace
