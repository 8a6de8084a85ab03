// The languages /type counts, as data: one entry each, with what its lines
// are made of. A language is added here and nowhere else: one entry in
// kLanguages (language_table.cpp), in the order of names, with its
// extensions (an extension another entry claims too needs a word beside it
// on which comes first, and a case in language_table_test.cpp), its file
// names, its comment markers and its string forms; the lexer, the SIMD pass,
// /type:list, the completion and the reports follow from it. A fixture of its
// lines worked out by hand goes into tests/engine/language/lexer_test.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// How a string, or a block comment, finds its end.
enum class FormKind : std::uint8_t {
  kNone,         // an unused place of the entry
  kQuoted,       // at `close`; `escape` escapes the byte after it
  kCharacter,    // a character literal: `close` within `maxLength` characters,
                 // or an escape, or else the quote is an ordinary byte
                 // (C++'s 1'000, Rust's lifetimes 'a)
  kCppRaw,       // C++'s R"delimiter( ... )delimiter"
  kHashRaw,      // Rust's r#"..."#, Swift's #"..."#: as many '#' after the
                 // close as before the quote
  kQuoteRun,     // C#'s raw """...""": as many quotes as opened it, or more
  kLongBracket,  // Lua's [[...]] and [==[...]==], CMake's #[[...]]: the
                 // same number of '=' between the brackets
  kHeredoc,      // <<WORD: the lines after, up to one that begins with WORD
};

// A string form, or a block comment.
struct CForm {
  const char* open = nullptr;
  const char* close = nullptr;
  FormKind kind = FormKind::kQuoted;
  char escape = 0;         // the byte that escapes the next one; 0 for none
  bool doubled = false;    // a doubled close stands for itself: SQL's 'it''s'
  bool multiline = false;  // goes on past its line (a string; comments do)
  bool docString = false;  // a string that begins its line (after a prefix
                           // of letters at most two long) is a comment
  bool lineStart = false;  // opens and closes only at the start of a line
  bool nests = false;      // a block comment: an open inside it nests
  // The words that must stand right before `open` (blank-separated: "R u8R"),
  // as in C++'s raw strings; none when null.
  const char* prefixes = nullptr;
  std::uint8_t maxLength = 0;    // kCharacter: characters between the quotes
  bool blankBeforeWord = false;  // kHeredoc: blanks may stand before WORD
};

// One language.
struct CLanguage {
  const char* name;
  // Extensions without their dot, in lower case, and exact file names
  // (case counts), each blank-separated.
  const char* extensions = "";
  const char* fileNames = "";
  // Line-comment markers, blank-separated.
  const char* lineComments = "";
  CForm blocks[4] = {};
  CForm strings[7] = {};
  bool directives = false;  // a line that begins with '#' is a directive
  bool headers = false;     // its files are headers, which /noheader leaves out
};

// Every language, in the order reports list them.
std::span<const CLanguage> LanguageTable();

// Returns the language named `name` (case ignored), or null.
const CLanguage* FindLanguageByName(const char* name);

// Returns the first language of the table that claims the extension
// `extension` (without its dot, case ignored), or null.
const CLanguage* FindLanguageByExtension(const char* extension);

// Returns whether `language` claims a file named `name` (no directory part):
// by its exact name, or by its extension, case ignored.
bool ClaimsFile(const CLanguage& language, const char* name);

// Calls `visit` with each blank-separated word of `words`.
template <class Visit>
void ForEachWord(const char* words, Visit visit) {
  for (const char* p = words; *p;) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    if (p != start) visit(start, static_cast<std::size_t>(p - start));
  }
}
