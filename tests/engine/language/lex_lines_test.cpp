// Tests for the pass under /type: on every instruction set and for every
// language of the table, it must count exactly as the lexer does line by
// line, wherever a line or a special byte falls against its windows.
#include "engine/language/lex_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "../scan_targets.h"
#include "engine/count_file.h"
#include "engine/language/language_table.h"
#include "engine/scan_lines.h"

namespace {

struct CLexResult {
  CLineStats stats;
  CLexState state;
  std::size_t rest;  // where the pass stopped
};

// Runs the pass over an exactly sized heap copy of `text`, so a sanitizer
// build catches a read past its end.
CLexResult Lex(LexLinesFunction lex, const CLexer& lexer, const std::string& text) {
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.data(), text.size());
  CLexResult result{};
  const char* rest = lex(lexer, copy.get(), copy.get() + text.size(), result.state, result.stats);
  result.rest = static_cast<std::size_t>(rest - copy.get());
  return result;
}

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The reference: the text cut at its line feeds, up to the first NUL or
// 0x1A, each line trimmed and given to the lexer.
CLexResult Reference(const CLexer& lexer, const std::string& text) {
  CLexResult result{};
  std::size_t line = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0' || text[i] == '\x1A') break;
    if (text[i] != '\n') continue;
    std::size_t begin = line;
    std::size_t end = i;
    while (end > begin && IsWhite(text[end - 1])) --end;
    while (begin < end && IsWhite(text[begin])) ++begin;
    lexer.ClassifyLine(text.data() + begin, end - begin, result.state, result.stats);
    line = i + 1;
  }
  result.rest = line;
  return result;
}

// The bytes that matter to `language`: the first bytes of its markers and
// quotes and all of their bytes, and a few that never do.
std::string AlphabetOf(const CLanguage& language) {
  std::string bytes = "ab  \t-#\\\n";
  auto add = [&](const char* text) {
    if (text) bytes += text;
  };
  add(language.lineComments);
  for (const CForm& form : language.blocks) {
    add(form.open);
    add(form.close);
  }
  for (const CForm& form : language.strings) {
    add(form.open);
    add(form.close);
    add(form.prefixes);
  }
  return bytes;
}

class LexLinesPass : public testing::TestWithParam<std::string> {};

// Random text of each language's special bytes, in lines of every length up
// to a few windows, with NULs and 0x1A bytes now and then, and heredoc words.
TEST_P(LexLinesPass, AgreesWithTheLexerOnRandomTextOfEveryLanguage) {
  const CScanPass pass(GetParam());
  const LexLinesFunction lex = GetParam() == "plain" ? LexLinesPlain : LexLines;
  std::mt19937 random(24);
  for (const CLanguage& language : LanguageTable()) {
    const CLexer& lexer = LexerOf(language);
    const std::string alphabet = AlphabetOf(language);
    const std::string words[] = {"EOT", "EOF", "x(", ")x\"", "=cut", "=end", "[==[", "]==]"};
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 150; ++i) {
      std::string text;
      const std::size_t size = random() % (i % 3 == 0 ? 600 : 200);
      while (text.size() < size) {
        const unsigned roll = random() % 100;
        if (roll == 0)
          text += random() % 2 ? '\0' : '\x1A';
        else if (roll < 4)
          text += words[random() % std::size(words)];
        else if (roll < 10)
          text += std::string(random() % 80, 'a');
        else
          text += alphabet[pick(random)];
      }
      SCOPED_TRACE(language.name + std::string(": ") + testing::PrintToString(text));
      const CLexResult got = Lex(lex, lexer, text);
      const CLexResult want = Reference(lexer, text);
      ASSERT_EQ(got.rest, want.rest);
      ASSERT_EQ(got.stats, want.stats);
      ASSERT_EQ(got.state, want.state);
    }
  }
}

// A special byte at every place around the edges of the first windows, in
// code, in a comment and in a string that span lines.
TEST_P(LexLinesPass, FindsSpecialBytesAcrossWindowEdges) {
  const CScanPass pass(GetParam());
  const LexLinesFunction lex = GetParam() == "plain" ? LexLinesPlain : LexLines;
  for (const char* name : {"C++", "Python", "Rust", "Lua", "Shell", "Perl", "PHP", "C#"}) {
    const CLexer& lexer = LexerOf(*FindLanguageByName(name));
    for (const char* token : {"/*", "*/", "//", "\"", "\\\"", "#", "\"\"\"", "--[[", "]]", "'",
                              "=pod", "<<EOT", "@\"", "R\"x(", "r#\""}) {
      for (std::size_t at = 0; at < 140; ++at) {
        for (const char* before : {"", "/*\n", "\"\"\"\n", "--[[\n", "x = \"\n"}) {
          std::string text = before + std::string(at, at % 3 ? 'a' : ' ') + token + " b\n" +
                             "next\n*/\n]]\n\"\"\"\n\"\n=cut\nEOT\n)x\"\nlast;\n" +
                             std::string(150, ' ') + "\n";
          SCOPED_TRACE(std::string(name) + ": " + testing::PrintToString(text));
          const CLexResult got = Lex(lex, lexer, text);
          const CLexResult want = Reference(lexer, text);
          ASSERT_EQ(got.stats, want.stats);
          ASSERT_EQ(got.state, want.state);
        }
      }
    }
  }
}

// The reader cuts its input into pieces anywhere; the counts stay those of
// the whole.
TEST_P(LexLinesPass, CountsAlikeWhereverTheInputIsCut) {
  const CScanPass pass(GetParam());
  const LexLinesFunction lex = GetParam() == "plain" ? LexLinesPlain : LexLines;
  const CLexer& lexer = LexerOf(*FindLanguageByName("PHP"));
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "$a = <<<EOT\n/* in */\nEOT;\n# c\r\n\t/* x\n" + std::string(i * 7, 'y') + " */ z;\n";
  CLineStats whole;
  {
    CTextCounter counter(whole, lexer, lex);
    counter.Feed(text.data(), text.size());
    counter.Finish();
  }
  for (std::size_t cut = 1; cut < 200; cut += 13) {
    CLineStats pieces;
    CTextCounter counter(pieces, lexer, lex);
    for (std::size_t at = 0; at < text.size(); at += cut)
      counter.Feed(text.data() + at, std::min(cut, text.size() - at));
    counter.Finish();
    EXPECT_EQ(pieces, whole) << cut;
  }
  EXPECT_EQ(whole.lines, 40 * 6);
}

INSTANTIATE_TEST_SUITE_P(Passes, LexLinesPass, testing::ValuesIn(AllScanPasses()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return PassName(info.param);
                         });

}  // namespace
