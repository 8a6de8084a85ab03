// Tests of the per-line classes: line by line they are exactly what the
// reader counts, text-mode rules included.
#include "engine/line_classes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/count_file.h"
#include "engine/language/count_typed.h"
#include "engine/language/language_table.h"
#include "engine/language/lexer.h"

namespace {

using namespace std::string_literals;

// What the reader counts in `text`, without the sizes.
CLineStats CountedLines(const std::string& text) {
  CLineStats stats;
  CTextCounter counter(stats);
  counter.Feed(text.data(), text.size());
  counter.Finish();
  stats.characters = 0;
  return stats;
}

// The classes of `text`, summed as the reader sums lines.
CLineStats SummedClasses(const std::string& text) {
  // An exactly sized copy, so that a read past the end shows under a sanitizer.
  std::vector<char> copy(text.begin(), text.end());
  std::vector<LineClass> classes;
  ClassifyLines(copy.data(), copy.size(), &classes);
  CLineStats stats;
  for (LineClass c : classes) AddLineOfClass(c, stats);
  return stats;
}

TEST(LineClassesTest, EachLineGetsTheClassTheCounterGivesIt) {
  using C = LineClass;
  const std::string text =
      "#include <a.h>\n"  // a directive
      "int x; /* open\n"  // code, opening a block comment
      "  still inside\n"  // comment
      "\n"                // a blank line in the comment: empty comment
      "*/\n"              // empty comment
      "\n"                // empty
      "// note\r\n"       // comment, CR LF
      "-----";            // decoration without a line feed: empty
  std::vector<LineClass> classes;
  ClassifyLines(text.data(), text.size(), &classes);
  EXPECT_EQ(classes, (std::vector<LineClass>{C::kDirective, C::kCode, C::kComment, C::kEmptyComment,
                                             C::kEmptyComment, C::kEmpty, C::kComment, C::kEmpty}));
}

TEST(LineClassesTest, TheSumOfTheClassesIsWhatTheReaderCounts) {
  const std::string cases[] = {
      "",
      "\n",
      "a",
      "a\n\n",
      "x /* a\n\0 */ b\ny\n"s,     // a NUL ends its line's text: the comment stays open
      "a\nb\032c\nd\n",            // a 0x1A ends the input inside a line
      "a\n\032b\n",                // and at a line's start, after the last line
      "\032a\n",                   // and before any line
      "a\0\x1A\nb\n"s,             // after a NUL on the same line
      "/* \"q */ // r\n\"*/ x\n",  // a quote in a comment still starts a string
      "a\r\r\nb\rc\n\r",           // lone CRs are bytes of the line
      "   \t#define X\n  # \n",    // an indented directive, a lone '#'
  };
  for (const std::string& text : cases) EXPECT_EQ(SummedClasses(text), CountedLines(text)) << text;

  // Random texts of the bytes that steer the rules.
  std::mt19937 random(27);
  const char alphabet[] = {'/', '*', '"', '\\', '\n', '\r', ' ', '#', 'a', '-', '\0', '\x1A'};
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 80, ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    ASSERT_EQ(SummedClasses(text), CountedLines(text)) << testing::PrintToString(text);
  }
}

// The bytes of one text, read in one piece.
class CTextStream : public CByteStream {
 public:
  explicit CTextStream(const std::string& text) : text_(text) {}
  bool Size(std::int64_t* size) override {
    *size = static_cast<std::int64_t>(text_.size());
    return true;
  }
  std::int64_t Read(char*, std::size_t, const char** data) override {
    if (read_) return 0;
    read_ = true;
    *data = text_.data();
    return static_cast<std::int64_t>(text_.size());
  }
  CReadError LastError() const override { return {}; }

 private:
  std::string text_;
  bool read_ = false;
};

// Under /type a change classifies each line by the language's lexer, with
// the reader's look at the file's start: summed, the classes are what the
// reader counts.
TEST(LineClassesTest, UnderALanguageTheClassesAreWhatItsReaderCounts) {
  struct Case {
    const char* language;
    std::string text;
  };
  const Case cases[] = {
      {"Python", "#!/usr/bin/env python3\n\"\"\"Doc.\n\nMore.\"\"\"\nx = 1  # c\n\n# only\n"},
      {"Python", "\xEF\xBB\xBF# after a byte order mark\nx = '''a\n# not a comment\n'''\n"},
      {"Shell", "#!/bin/sh\ncat <<EOF\n# text\nEOF\n# c\n"},
      {"C", "escape(\"\\\\\", \"/*\");\n/* a */\t/* b */\nint x; /* open\n*/\n"},
      {"C",
       "a\nb\x1A"
       "c\nd\n"},
      {"JavaScript", "const s = '*/*';\n// c\n`a\n/* in a template */`;\n"},
  };
  for (const Case& c : cases) {
    const CLanguage* language = FindLanguageByName(c.language);
    ASSERT_NE(language, nullptr) << c.language;
    const CLexer& lexer = LexerOf(*language);
    CLineStats counted;
    CTextStream stream(c.text);
    ASSERT_EQ(CountTypedStream(stream, counted, lexer), TypedCount::kCounted) << c.text;
    counted.bytes = 0;
    counted.characters = 0;
    std::vector<LineClass> classes;
    ClassifyLines(c.text.data(), c.text.size(), &classes, &lexer);
    CLineStats summed;
    for (LineClass lineClass : classes) AddLineOfClass(lineClass, summed);
    EXPECT_EQ(summed, counted) << c.text;
  }
}

TEST(LineClassesTest, LinesAfterTheEndOfTextHaveNoClass) {
  std::vector<LineClass> classes;
  const std::string text =
      "a\nb\x1A"
      "c\nd\ne\n";
  ClassifyLines(text.data(), text.size(), &classes);
  EXPECT_EQ(classes.size(), 2u);  // "a" and "b"; git sees five lines
}

}  // namespace
