// Tests for the table-driven lexer: a small file per family of languages,
// each line with the class worked out by hand and why.
#include "engine/language/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/language/language_table.h"

namespace {

// Checks the class the lexer gives to lines of source text in a range of languages. Each test
// passes a language name and a table of rows to ExpectClasses, which feeds the rows in order
// through one lexer, with one CLexState and one CLineStats for the whole table. The lexer only
// adds to counters, so ClassOf recovers a row's class from the counters before and after it.
// Because the state carries over, a row's expected class can depend on the rows above it, and
// moving or removing a row can change what later rows mean.
enum class Class { kCode, kDirective, kComment, kEmptyComment, kEmpty };

// One line of a table. The text goes through a C string, so a row cannot hold a NUL: its length
// would end there.
struct Row {
  const char* line;  // as the lexer gets it: trimmed
  Class expected;
  // Shown only when the row fails, to say which rule broke.
  const char* why;
};

// The first counter that moved decides, in the order tested here. A line that raised both
// directiveLines and codeLines would therefore read as a directive.
Class ClassOf(const CLineStats& before, const CLineStats& after) {
  if (after.directiveLines != before.directiveLines) return Class::kDirective;
  if (after.codeLines != before.codeLines) return Class::kCode;
  if (after.commentLines != before.commentLines) return Class::kComment;
  if (after.emptyCommentLines != before.emptyCommentLines) return Class::kEmptyComment;
  // None of the four counters moved. A blank line ends up here, and so does the lone '#' in the C
  // table.
  return Class::kEmpty;
}

// Lexes the rows as the lines of one file of `language`.
void ExpectClasses(const char* language, const std::vector<Row>& rows) {
  const CLanguage* entry = FindLanguageByName(language);
  // ASSERT_NE returns from this helper only, which keeps the null entry from being dereferenced
  // below; the calling test goes on to its next table.
  ASSERT_NE(entry, nullptr) << language;
  const CLexer& lexer = LexerOf(*entry);
  // Made once per table, outside the loop, so that an open comment, string or heredoc reaches the
  // next row.
  CLexState state;
  CLineStats stats;
  for (const Row& row : rows) {
    // A copy, since ClassifyLine adds to stats in place.
    const CLineStats before = stats;
    lexer.ClassifyLine(row.line, std::char_traits<char>::length(row.line), state, stats);
    EXPECT_EQ(ClassOf(before, stats), row.expected)
        << language << ": \"" << row.line << "\" (" << row.why << ")";
    // ClassOf does not look at the line total, so a row that was not counted at all would pass as
    // kEmpty without this check.
    EXPECT_EQ(stats.lines, before.lines + 1);
  }
  // A default state stands for plain code, so a table must close whatever it opens. This also
  // catches a construct wrongly left open by the last row, which no later row could reveal.
  EXPECT_EQ(state, CLexState()) << language << ": the file must end in code";
}

// Class is a scoped enum; these short names let the tables below go without its qualifier.
constexpr Class kCode = Class::kCode;
constexpr Class kDirective = Class::kDirective;
constexpr Class kComment = Class::kComment;
constexpr Class kEmptyComment = Class::kEmptyComment;
constexpr Class kEmpty = Class::kEmpty;

TEST(LexerTest, C) {
  ExpectClasses(
      "C", {
               {"#include <stdio.h>", kDirective, "a '#' line of a language with a preprocessor"},
               {"escape(\"\\\\\", \"/*\");", kCode, "\"\\\\\" ends its string: no comment opens"},
               {"int x;", kCode, "so this line is code"},
               {"char q = '\"'; /* a", kCode, "a character literal opens no string"},
               {"b */", kComment, "the comment the line before opened"},
               {"/* \t */", kEmptyComment, "a tab is white space: a comment of markers alone"},
               {"//\t", kEmptyComment, "a marker and a tab"},
               {"#", kEmpty, "a lone '#' holds nothing counted"},
               {"int n = 1'000'000; // c", kCode, "digit separators open nothing"},
               {"/*", kEmptyComment, "a marker alone"},
               {"a \" quote", kComment, "a quote inside a comment opens nothing"},
               {"*/ x", kCode, "code after the close"},
           });
}

TEST(LexerTest, CppRawStrings) {
  ExpectClasses("C++",
                {
                    {"auto s = R\"x(", kCode, "a raw string opens"},
                    {"/* not a comment )\" ", kCode, "its text, which only )x\" ends"},
                    {"", kEmpty, "an empty line in a string is empty"},
                    {")x\";", kCode, "the close"},
                    {"auto t = u8R\"(a)\"; // c", kCode, "an encoding prefix before R"},
                    {"FOOR\"(\" /* c", kCode, "not a raw prefix: a plain string, then a comment"},
                    {"*/", kEmptyComment, "which this closes"},
                });
}

TEST(LexerTest, JavaTextBlocksAndCSharpStrings) {
  ExpectClasses("Java", {
                            {"String s = \"\"\"", kCode, "a text block opens"},
                            {"/* text", kCode, "its text"},
                            {"\"\"\";", kCode, "the close"},
                            {"char c = '\"'; // \"", kCode, "a character literal"},
                        });
  ExpectClasses("C#", {
                          {"var p = @\"C:\\dir\\\";", kCode,
                           "a verbatim string: the backslash escapes nothing"},
                          {"var q = @\"a\"\"/*b\";", kCode, "a doubled quote stays inside"},
                          {"var r = \"\"\"", kCode, "a raw string opens"},
                          {"\"quoted\" /*", kCode, "fewer quotes than opened it close nothing"},
                          {"\"\"\";", kCode, "three do"},
                          {"#region Tools", kDirective, "C# has directives"},
                      });
}

TEST(LexerTest, JavaScript) {
  ExpectClasses("JavaScript", {
                                  {"const glob = '*/*';", kCode, "single quotes make a string"},
                                  {"const t = `", kCode, "a template literal opens"},
                                  {"// inside the template", kCode, "its text"},
                                  {"`;", kCode, "the close"},
                                  {"#size = 0;", kCode, "a private field, no directive"},
                                  {"/**", kEmptyComment, "a comment's markers alone"},
                                  {" * Text.", kComment, "its text"},
                                  {" */", kEmptyComment, "its close"},
                              });
}

// "# text" is code only while the nowdoc is open, since the first row shows the same marker making
// a comment. The quotes around 'EOT' are not part of the word that ends it.
TEST(LexerTest, Php) {
  ExpectClasses("PHP", {
                           {"# a comment", kComment, "'#' is a line comment"},
                           {"$s = <<<EOT", kCode, "a heredoc opens"},
                           {"/* not a comment", kCode, "its text"},
                           {"", kEmpty, "an empty line of it"},
                           {"EOT;", kCode, "the line that begins with its word ends it"},
                           {"$n = <<<'EOT'", kCode, "a nowdoc"},
                           {"# text", kCode, "its text"},
                           {"EOT;", kCode, "its end"},
                           {"$q = 'it\\'s'; // c", kCode, "single quotes, with an escape"},
                       });
}

// Where the triple quote stands decides: at the start of a line it makes a comment, after code a
// string. The state must remember which, as a line of three quotes alone closes both kinds and is
// kCode for the first and kEmptyComment for the second.
TEST(LexerTest, Python) {
  ExpectClasses("Python",
                {
                    {"\"\"\"Module docstring.", kComment, "a docstring that begins its line"},
                    {"", kEmptyComment, "an empty line inside it"},
                    {"More text.\"\"\"", kComment, "its end"},
                    {"x = \"\"\"", kCode, "a string after code is code"},
                    {"# inside the string", kCode, "inside it too"},
                    {"\"\"\"", kCode, "and its close"},
                    {"'''One line.'''", kComment, "a docstring of one line"},
                    {"r\"\"\"Raw \\d.", kComment, "a docstring with a prefix"},
                    {"\"\"\"", kEmptyComment, "its close"},
                    {"\"\"\"\"\"\"", kEmptyComment, "an empty docstring: markers only"},
                    {"y = '#'  # c", kCode, "a '#' in a string opens nothing"},
                    {"#", kEmptyComment, "a marker alone"},
                });
}

TEST(LexerTest, Shell) {
  ExpectClasses("Shell", {
                             {"cat << 'EOF' > out # c", kCode,
                              "a heredoc opens; the rest of the line is code"},
                             {"# not a comment", kCode, "its text"},
                             {"EOF", kCode, "its word ends it"},
                             {"echo \"a", kCode, "a double-quoted string spans lines"},
                             {"# still in it\"", kCode, "and ends here"},
                         });
}

// Nesting is a depth: the first row opens two comments and closes one, leaving 1, and the second
// brings it to 0.
TEST(LexerTest, RustAndSwift) {
  ExpectClasses("Rust", {
                            {"/* outer /* inner */", kComment, "comments nest: still open"},
                            {"still comment */", kComment, "this closes the outer one"},
                            {"let s = r#\"a \"/* b\"#;", kCode, "a raw string with hashes"},
                            {"fn f<'a>(x: &'a str) {} // c", kCode, "lifetimes open nothing"},
                            {"let c = '\"'; /* c */", kCode, "a character literal"},
                        });
  ExpectClasses("Swift", {
                             {"let s = #\"a\"/*\"#", kCode, "a raw string"},
                         });
}

// The number of '=' signs must match: --[==[ has two, so ]] with none is text and ]==] closes.
TEST(LexerTest, DashDashAndBrackets) {
  ExpectClasses("Lua", {
                           {"--[==[", kEmptyComment, "a long comment opens"},
                           {"]] text", kComment, "a close of another level ends nothing"},
                           {"]==]", kEmptyComment, "this one does"},
                           {"s = [[ -- text", kCode, "a long string"},
                           {"]]", kCode, "its close"},
                           {"-- note", kComment, "a line comment"},
                       });
  ExpectClasses("SQL",
                {
                    {"SELECT 'it''s /* x' -- c", kCode, "a doubled quote stays in the string"},
                    {"/*", kEmptyComment, "a block comment opens"},
                    {"*/", kEmptyComment, "and closes"},
                });
  ExpectClasses("Haskell", {
                               {"{- a {- b -} c", kComment, "nested"},
                               {"-}", kEmptyComment, "the outer close"},
                               {"f x' = x' -- prime", kCode, "primes open nothing"},
                           });
}

TEST(LexerTest, MarkupAndLineStartComments) {
  ExpectClasses("HTML", {
                            {"<!--", kEmptyComment, "a marker alone"},
                            {"text -->", kComment, "text and the close"},
                            {"<p>don't</p>", kCode, "no strings in markup"},
                        });
  ExpectClasses("Perl", {
                            {"=pod", kEmptyComment, "POD opens at a line's start"},
                            {"Some text.", kComment, "its text"},
                            {"=cut", kEmptyComment, "and ends with =cut"},
                            {"my $x = 1; # c", kCode, "code"},
                        });
  // The bare "=end" proves the row before it: had "x =end" closed the block, this row would not be
  // an empty comment.
  ExpectClasses("Ruby", {
                            {"=begin", kEmptyComment, "a block comment at a line's start"},
                            {"x =end", kComment, "=end closes only at a line's start"},
                            {"=end", kEmptyComment, "here"},
                        });
}

}  // namespace
