// Tests for the line classifier: the documented cases, the directive rule,
// and the fast scan held against the plain rule-by-rule version.
#include "engine/classify_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/line_stats.h"
#include "reference_counter.h"
#include "scan_targets.h"

namespace {

// The class counters a line may raise, as bits.
enum : unsigned {
  kCode = 1,
  kComment = 2,
  kEmptyComment = 4,
  kEmpty = 8,
  kDirective = 16,
};

CLineStats Expected(const std::string& line, unsigned raised) {
  CLineStats s;
  s.lines = 1;
  s.characters = static_cast<std::int64_t>(line.size());
  s.codeLines = (raised & kCode) ? 1 : 0;
  s.commentLines = (raised & kComment) ? 1 : 0;
  s.emptyCommentLines = (raised & kEmptyComment) ? 1 : 0;
  s.emptyLines = (raised & kEmpty) ? 1 : 0;
  s.directiveLines = (raised & kDirective) ? 1 : 0;
  return s;
}

// Classifies `line` from an exactly sized heap copy, so a sanitizer build
// catches any read past its end.
CLineStats Classify(const std::string& line, int& inBlockComment) {
  std::unique_ptr<char[]> copy(new char[line.size() + (line.empty() ? 1 : 0)]);
  std::memcpy(copy.get(), line.data(), line.size());
  CLineStats stats;
  ClassifyLine(copy.get(), line.size(), inBlockComment, stats);
  return stats;
}

struct LineCase {
  std::string line;
  int before;
  unsigned raised;
  int after;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.line) << " from state " << c.before;
}

const LineCase kDocumentedCases[] = {
    {"int x; // c", 0, kCode, 0},                    // code before a line comment
    {"/* a */ b", 0, kCode, 0},                      // code after a closed block comment
    {"\"/*\" x", 0, kCode, 0},                       // slash-star in a string opens nothing
    {"#include <a.h>", 0, kDirective | kCode, 0},    // a directive
    {"#define A 1 // c", 0, kDirective | kCode, 0},  // a directive with a comment
    {"{", 0, kCode, 0},                              // a brace is code
    {"-----", 0, kEmpty, 0},                         // decoration only
    {"/*****/", 0, kEmpty, 0},                       // a block comment of decoration
    {"//", 0, kEmptyComment, 0},                     // a bare line comment
    {"// a /* b", 0, kComment, 0},                   // slash-star inside a line comment
    {"/*", 0, kEmptyComment, 1},                     // a bare block comment start
    {"/* a", 0, kComment, 1},                        // a block comment with text
    {"x = 1; /* b", 0, kCode, 1},                    // code, then a comment left open
    {"s = \"x\"; /* note", 0, kCode, 1},             // a closed string, then a comment
    {"/* c */ /* d", 0, kComment, 1},                // a closed comment, then an open one
    {"", 0, kEmpty, 0},                              // the empty line
    {"", 1, kEmptyComment, 1},                       // the empty line in a comment
    {"some text", 1, kComment, 1},                   // text in a comment
    {"#", 1, kEmptyComment, 1},                      // no directive inside a comment
    {"*/", 1, kEmptyComment, 0},                     // the comment's end alone
    {"*/ x", 1, kCode, 0},                           // code after the comment's end
    {"a */ /* b", 1, kComment, 1},                   // end, then a new comment
    {"\"a\\\"b\" // c", 0, kCode, 0},                // an escaped quote in a string
    {"\"a\\\\\" /* c", 0, kCode, 0},                 // two backslashes: the string stays open
    {"/* \"q */ // r", 0, kCode, 0},                 // a quote in a comment starts a string
    {"\xA7\xB0", 0, kEmpty, 0},                      // the two decoration bytes above 0x7F
    // Further cases.
    {"\t", 0, kCode, 0},                 // a tab is not decoration
    {"a\tb", 1, kComment, 1},            // nor inside a comment
    {"\x80", 0, kCode, 0},               // a byte above 0x7F counts
    {"\xFF", 1, kComment, 1},            // in a comment too
    {"\xA7 \xB0", 1, kEmptyComment, 1},  // decoration in a comment
    {"\"", 0, kCode, 0},                 // a lone quote is code
    {"// \"", 0, kComment, 0},           // a quote in a line comment counts
    {"// \\\"", 0, kComment, 0},         // no string yet, so no escape
    {"/* \"*/\" */", 0, kCode, 0},       // star-slash ends the comment in a string
    {"/* \"*/ x", 0, kCode, 0},          // and what follows is code
    {"/**/", 0, kEmpty, 0},              // an empty block comment
    {"/* *** */", 0, kEmpty, 0},         // a block comment of decoration
    {"// -----", 0, kEmptyComment, 0},   // a line comment of decoration
    {"/", 0, kEmpty, 0},                 // a lone slash
    {"*", 1, kEmptyComment, 1},          // a lone star in a comment
    {"x /", 0, kCode, 0},                // a slash at the end
    {"x /* a */ y", 0, kCode, 0},        // a comment between code
    {"*/*", 1, kEmptyComment, 0},        // the star after the end opens nothing
    {"*//*", 1, kEmptyComment, 1},       // ends and opens again
    {"/*/", 0, kEmptyComment, 1},        // the slash of slash-star closes nothing
    {"\"*/\"", 1, kCode, 0},             // the closing quote comes after the end
    // The directive mark goes only with a code line.
    {"#", 0, kEmpty, 0},                         // a lone number sign
    {"###", 0, kEmpty, 0},                       // a run of number signs
    {"#***", 0, kEmpty, 0},                      // number sign and decoration
    {"# // x", 0, kComment, 0},                  // number sign and a comment
    {"# //", 0, kEmptyComment, 0},               // number sign and an empty comment
    {"#/* x", 0, kComment, 1},                   // number sign opening a comment
    {"#pragma once", 0, kDirective | kCode, 0},  // an ordinary directive
    {"#/* a */ if", 0, kDirective | kCode, 0},   // code after a comment
    {"/* x */ #define A", 0, kCode, 0},          // a number sign after a comment
    {"*/ #define A", 1, kCode, 0},               // a line that began in a comment
    {" #define A", 0, kCode, 0},                 // the first byte decides
};

class ClassifyLineTable : public testing::TestWithParam<LineCase> {};

TEST_P(ClassifyLineTable, RaisesTheExpectedCounters) {
  const LineCase& c = GetParam();
  int state = c.before;
  EXPECT_EQ(Classify(c.line, state), Expected(c.line, c.raised));
  EXPECT_EQ(state, c.after);
}

// The reference must agree with the same table, or the differential tests
// below prove nothing.
TEST_P(ClassifyLineTable, ReferenceAgrees) {
  const LineCase& c = GetParam();
  int state = c.before;
  CLineStats stats;
  ReferenceClassifyLine(c.line, state, stats);
  EXPECT_EQ(stats, Expected(c.line, c.raised));
  EXPECT_EQ(state, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClassifyLineTable, testing::ValuesIn(kDocumentedCases));

// One row per decoration byte: on its own it makes an empty line, after a
// line comment an empty comment line. Dropping any of them from the
// classifier's table makes its row fail.
struct DecorationCase {
  unsigned char byte;
  const char* what;
};

const DecorationCase kDecorationCases[] = {
    {0x20, "space"},        {'/', "slash"},        {'|', "vertical bar"}, {'!', "exclamation"},
    {'\\', "backslash"},    {'*', "asterisk"},     {'.', "full stop"},    {'_', "underscore"},
    {'-', "hyphen"},        {'~', "tilde"},        {'^', "caret"},        {'+', "plus"},
    {':', "colon"},         {'=', "equals sign"},  {'@', "at sign"},      {'#', "number sign"},
    {0xA7, "section sign"}, {'$', "dollar"},       {'%', "percent"},      {0xB0, "degree sign"},
    {'<', "less-than"},     {'>', "greater-than"},
};

class DecorationByte : public testing::TestWithParam<DecorationCase> {};

TEST_P(DecorationByte, CountsForNothing) {
  const std::string alone(1, static_cast<char>(GetParam().byte));
  int state = 0;
  EXPECT_EQ(Classify(alone, state), Expected(alone, kEmpty));
  const std::string commented = "//" + alone + alone;
  EXPECT_EQ(Classify(commented, state), Expected(commented, kEmptyComment));
  EXPECT_TRUE(ReferenceIsDecoration(GetParam().byte));
}

INSTANTIATE_TEST_SUITE_P(Bytes, DecorationByte, testing::ValuesIn(kDecorationCases),
                         [](const testing::TestParamInfo<DecorationCase>& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (c == ' ' || c == '-') c = '_';
                           return name;
                         });

// Every other byte, on its own, makes a code line: a byte added to the
// classifier's table by mistake shows here.
TEST(DecorationByte, NoOtherByteIs) {
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    bool listed = false;
    for (const DecorationCase& d : kDecorationCases) listed = listed || d.byte == byte;
    EXPECT_EQ(kIsDecoration[byte], listed) << c;
    EXPECT_EQ(ReferenceIsDecoration(byte), listed) << c;
    if (listed || byte == '"') continue;  // a lone quote opens a string: a code line too
    const std::string alone(1, static_cast<char>(byte));
    int state = 0;
    EXPECT_EQ(Classify(alone, state).codeLines, 1) << c;
  }
}

TEST(ClassifyLine, CarriesTheBlockCommentFromLineToLine) {
  int state = 0;
  CLineStats stats;
  for (const char* line : {"/*", "text", "", "*/"})
    ClassifyLine(line, std::strlen(line), state, stats);
  CLineStats expected;
  expected.lines = 4;
  expected.characters = 8;
  expected.emptyCommentLines = 3;
  expected.commentLines = 1;
  EXPECT_EQ(stats, expected);
  EXPECT_EQ(state, 0);
}

TEST(ClassifyLine, AddsToWhatTheRecordHolds) {
  CLineStats stats;
  stats.lines = 10;
  stats.codeLines = 7;
  stats.directiveLines = 2;
  stats.files = 3;
  stats.characters = 100;
  stats.bytes = 999;
  int state = 0;
  ClassifyLine("#if X", 5, state, stats);
  EXPECT_EQ(stats.lines, 11);
  EXPECT_EQ(stats.codeLines, 8);
  EXPECT_EQ(stats.directiveLines, 3);
  EXPECT_EQ(stats.characters, 105);
  EXPECT_EQ(stats.files, 3);
  EXPECT_EQ(stats.bytes, 999);
}

// Long lines take the bulk-skipping paths; a comment marker far into a line
// keeps its meaning.
TEST(ClassifyLine, FindsMarkersFarIntoLongLines) {
  const std::string pad(4000, '-');
  const std::string code(4000, 'x');
  const std::string quoted = "\"" + std::string(3000, 'a') + "\\\"" + std::string(100, '/') + "\"";
  const LineCase cases[] = {
      {pad + "// c", 0, kComment, 0},
      {pad + "/* c", 0, kComment, 1},
      {pad + "/*" + pad + "*/" + pad, 0, kEmpty, 0},
      {code + "/*" + code, 0, kCode, 1},
      {code + "/*" + code + "*/" + code + "//" + "/*", 0, kCode, 0},
      {quoted + "/*", 0, kCode, 1},
      {quoted.substr(0, 3050) + "/*", 0, kCode, 0},
      {pad + "*/" + pad, 1, kEmptyComment, 0},
      {code + "*/" + pad + "/*" + code, 1, kComment, 1},
      {pad + "\"" + pad + "*/" + pad + "x", 1, kCode, 0},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 20) + "... length " + std::to_string(c.line.size()));
    int state = c.before;
    EXPECT_EQ(Classify(c.line, state), Expected(c.line, c.raised));
    EXPECT_EQ(state, c.after);
  }
}

// Random lines over the bytes that matter, from both block states, must come
// out exactly as the rule-by-rule version counts them.
void AgreeWithTheReferenceOnRandomLines() {
  struct Alphabet {
    std::string bytes;
    std::size_t maxLength;
  };
  const Alphabet alphabets[] = {
      {"/*\"\\#a \xA7\xB0\t-", 12},
      {"/*\"\\#a \xA7\xB0\t-", 48},
      {"/*\"\\a ", 40},
      {"/*\"\\", 24},
      // Mostly plain bytes, so the bulk skips run over long stretches.
      {std::string(40, 'a') + std::string(20, ' ') + std::string(10, '-') + "/*\"\\#\xB0", 200},
  };
  std::mt19937 random(20240517);
  long cases = 0;
  for (const Alphabet& alphabet : alphabets) {
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.bytes.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, alphabet.maxLength);
    for (int i = 0; i < 60000; ++i) {
      std::string line(length(random), ' ');
      for (char& c : line) c = alphabet.bytes[pick(random)];
      for (int before : {0, 1}) {
        int fast = before;
        int slow = before;
        CLineStats expected;
        ReferenceClassifyLine(line, slow, expected);
        const CLineStats got = Classify(line, fast);
        ASSERT_EQ(got, expected) << "line \"" << line << "\" from state " << before;
        ASSERT_EQ(fast, slow) << "line \"" << line << "\" from state " << before;
        ++cases;
      }
    }
  }
  EXPECT_GT(cases, 0);
}

// The same on every instruction set the classifier's searches run on.
TEST(ClassifyLine, AgreesWithTheReferenceOnRandomLines) {
  for (const std::string& pass : AllScanPasses()) {
    SCOPED_TRACE(pass);
    CScanPass onPass(pass);
    AgreeWithTheReferenceOnRandomLines();
  }
}

}  // namespace
