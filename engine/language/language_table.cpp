// The languages /type counts. An extension that several entries claim goes
// to the first of them in this table among the languages a run counts, so
// each such extension says here who else claims it and why this order.
#include "engine/language/language_table.h"

#include <cstring>
#include <iterator>

#include "platform/platform.h"
#include "util/ascii.h"

namespace {

using K = FormKind;

// The forms many languages share.
constexpr CForm kCBlock{.open = "/*", .close = "*/"};
constexpr CForm kNestedCBlock{.open = "/*", .close = "*/", .nests = true};
// HTML and XML share this one, and their entries give no other comment form. It does not nest: the
// first "-->" ends the comment whatever openers it holds.
constexpr CForm kHtmlBlock{.open = "<!--", .close = "-->"};
// F# and OCaml nest these comments. Pascal uses the same two delimiters but its entry spells out a
// form without `nests`, so the two must not be merged.
constexpr CForm kMlBlock{.open = "(*", .close = "*)", .nests = true};
// Shared by Haskell, Elm and PureScript: in "{- a {- b -} c -}" the text " c " still belongs to
// the comment.
constexpr CForm kHaskellBlock{.open = "{-", .close = "-}", .nests = true};
// Common Lisp, Racket and Scheme take this form. The entries of Clojure and Emacs Lisp, which also
// begin line comments with ';', list no block comment.
constexpr CForm kLispBlock{.open = "#|", .close = "|#", .nests = true};
// A string on one line, in which a backslash escapes any byte: "\\" ends.
constexpr CForm kDouble{.open = "\"", .close = "\"", .escape = '\\'};
// For languages where single quotes hold a string of any length, such as JavaScript and Python.
// Where they hold one character, kChar is the form to list, since its `maxLength` keeps a stray
// quote from opening a string. The escape keeps 'it\'s' one string.
constexpr CForm kSingle{.open = "'", .close = "'", .escape = '\\'};
// For languages whose ordinary quoted strings may run over a line end, such as Rust, PHP and
// Clojure. It matters for counting: a line inside such a string that begins with a comment marker
// is still string text, not a comment.
constexpr CForm kDoubleLines{.open = "\"", .close = "\"", .escape = '\\', .multiline = true};
// Used by PHP, Fish, Haxe and R. Shell does not share it: a backslash in a shell's single quotes
// is an ordinary byte, so its entry has a form of its own with no escape.
constexpr CForm kSingleLines{.open = "'", .close = "'", .escape = '\\', .multiline = true};
// SQL's, Pascal's, Fortran's, Visual Basic's strings: a doubled quote
// stands for itself, and a backslash is an ordinary byte.
constexpr CForm kDoubledSingle{.open = "'", .close = "'", .doubled = true};
// In "say ""hi""" the inner pairs stay in the text and only the last quote closes it. With an
// escape set instead, a Visual Basic string such as "C:\" would not end at its quote, and the rest
// of its line would be read as string.
constexpr CForm kDoubledDouble{.open = "\"", .close = "\"", .doubled = true};
// An entry that lists this form puts it before its one-quote form. Three quotes also begin with
// the one-quote opener, and read that way they are an empty string followed by the start of
// another. Kotlin and Scala write their own triple form without the escape, because a backslash in
// their raw strings is an ordinary byte.
constexpr CForm kTripleDouble{
    .open = "\"\"\"", .close = "\"\"\"", .escape = '\\', .multiline = true};
// A lone apostrophe does not close it, so '''it's''' is one string. TOML spells out its own form,
// because its literal strings take no escapes.
constexpr CForm kTripleSingle{.open = "'''", .close = "'''", .escape = '\\', .multiline = true};
// Character literals: 'x', '\n', '\u{1F600}'; a quote that opens none (a
// Rust lifetime, a digit separator, a Haskell prime) is an ordinary byte.
constexpr CForm kChar{
    .open = "'", .close = "'", .kind = K::kCharacter, .escape = '\\', .maxLength = 1};
// C's multi-character constants ('abcd') fit four.
constexpr CForm kCChar{
    .open = "'", .close = "'", .kind = K::kCharacter, .escape = '\\', .maxLength = 4};
// The quotes alone do not delimit a raw string: R"x(a)"b)x" ends at )x", not at the quote after
// the first parenthesis, which is why it needs a kind of its own. It has no escape, as a backslash
// is plain text there. `prefixes` holds the words that may stand right before the quote, separated
// by blanks; without one of them the quote opens an ordinary string, so the entries list kDouble
// as well.
constexpr CForm kCppRaw{.open = "\"",
                        .close = "\"",
                        .kind = K::kCppRaw,
                        .multiline = true,
                        .prefixes = "R u8R uR UR LR"};
// Python's docstrings: a triple-quoted string that begins its line.
constexpr CForm kDocDouble{
    .open = "\"\"\"", .close = "\"\"\"", .escape = '\\', .multiline = true, .docString = true};
// Python and Starlark list both docstring forms, Julia only the double-quoted one. These differ
// from kTripleDouble and kTripleSingle by `docString` alone: in a line such as x = '''a''' the
// quotes do not begin the line, so the text is an ordinary string.
constexpr CForm kDocSingle{
    .open = "'''", .close = "'''", .escape = '\\', .multiline = true, .docString = true};
// Lua and CMake allow equals signs between the brackets, and the closer must have as many as the
// opener: [==[ a ]] b ]==] ends at the last bracket. The fixed `open` and `close` cannot express
// that, hence the kind. The block comments of both languages use the same kind with a longer
// opener.
constexpr CForm kLuaLong{.open = "[", .close = "]", .kind = K::kLongBracket, .multiline = true};

// A macro, because it has to expand to two separate elements inside an entry's braces, which a
// single constant cannot do. Entries with raw strings place kCppRaw in front of it. C# and Java
// use kChar instead, their character literals holding one character.
#define C_FAMILY_STRINGS kDouble, kCChar

// The order of entries decides lookups, so moving one can change which language a shared extension
// goes to. `extensions`, `fileNames` and `lineComments` are lists of words separated by blanks,
// and extensions are written without their dot. Designated initializers must follow the order in
// which the fields are declared, and a field left out keeps its default. The array is constant and
// has static storage, so pointers to its entries stay valid for the whole run.
constexpr CLanguage kLanguages[] = {
    // The languages counted without /type first, in that order.
    {.name = "C",
     .extensions = "c",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {C_FAMILY_STRINGS},
     .directives = true},
    // .h: C, C++, Objective-C and CUDA all claim it. It is a header of them
    // all, counted with C++'s syntax, whose raw strings are all it adds
    // and which no C header holds.
    {.name = "C/C++ Header",
     .extensions = "h",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kCppRaw, C_FAMILY_STRINGS},
     .directives = true,
     .headers = true},
    {.name = "C++",
     .extensions = "cpp cxx cc c++ cp ino tcc",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kCppRaw, C_FAMILY_STRINGS},
     .directives = true},
    {.name = "C++ Header",
     .extensions = "hpp hxx hh h++ ipp inl",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kCppRaw, C_FAMILY_STRINGS},
     .directives = true,
     .headers = true},
    {.name = "C#",
     .extensions = "cs csx",
     .lineComments = "//",
     .blocks = {kCBlock},
     // Raw strings ("""..."""), then verbatim ones (@"a""b", no escapes).
     .strings =
         {{.open = "\"\"\"", .close = "\"", .kind = K::kQuoteRun, .multiline = true},
          {.open = "\"", .close = "\"", .doubled = true, .multiline = true, .prefixes = "@ $@ @$"},
          kDouble,
          kChar},
     .directives = true},
    {.name = "Java",
     .extensions = "java",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kTripleDouble, kDouble, kChar}},
    {.name = "JavaScript",
     .extensions = "js mjs cjs jsx",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kDouble, kSingle, {.open = "`", .close = "`", .escape = '\\', .multiline = true}}},
    {.name = "PHP",
     .extensions = "php php3 php4 php5 php7 phtml",
     .lineComments = "// #",
     .blocks = {kCBlock},
     // Heredoc <<<EOT and nowdoc <<<'EOT' alike: their text is code.
     .strings = {{.open = "<<<", .kind = K::kHeredoc, .multiline = true},
                 kDoubleLines,
                 kSingleLines}},

    // The others, by name.
    {.name = "Ada",
     .extensions = "adb ads ada",
     .lineComments = "--",
     .strings = {kDoubledDouble, kChar}},
    {.name = "Assembly",
     .extensions = "asm s",
     .lineComments = "; # //",
     .blocks = {kCBlock},
     .strings = {kDouble}},
    {.name = "awk", .extensions = "awk", .lineComments = "#", .strings = {kDouble}},
    {.name = "Clojure",
     .extensions = "clj cljs cljc edn",
     .lineComments = ";",
     .strings = {kDoubleLines}},
    {.name = "CMake",
     .extensions = "cmake",
     .fileNames = "CMakeLists.txt",
     .lineComments = "#",
     .blocks = {{.open = "#[", .close = "]", .kind = K::kLongBracket}},
     .strings = {kLuaLong, kDoubleLines}},
    {.name = "CoffeeScript",
     .extensions = "coffee",
     .lineComments = "#",
     .blocks = {{.open = "###", .close = "###"}},
     .strings = {kTripleDouble, kTripleSingle, kDouble, kSingle}},
    {.name = "Common Lisp",
     .extensions = "lisp lsp asd",
     .lineComments = ";",
     .blocks = {kLispBlock},
     .strings = {kDoubleLines}},
    {.name = "Crystal", .extensions = "cr", .lineComments = "#", .strings = {kDouble, kChar}},
    {.name = "CSS", .extensions = "css", .blocks = {kCBlock}, .strings = {kDouble, kSingle}},
    {.name = "CUDA",
     .extensions = "cu cuh",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kCppRaw, C_FAMILY_STRINGS},
     .directives = true},
    {.name = "D",
     .extensions = "d di",
     .lineComments = "//",
     .blocks = {kCBlock, {.open = "/+", .close = "+/", .nests = true}},
     .strings = {{.open = "`", .close = "`", .multiline = true}, kDoubleLines, kChar}},
    {.name = "Dart",
     .extensions = "dart",
     .lineComments = "//",
     .blocks = {kNestedCBlock},
     .strings = {kTripleDouble, kTripleSingle, kDouble, kSingle}},
    {.name = "Dockerfile",
     .extensions = "dockerfile",
     .fileNames = "Dockerfile Containerfile",
     .lineComments = "#"},
    {.name = "Elixir",
     .extensions = "ex exs",
     .lineComments = "#",
     .strings = {kTripleDouble, kTripleSingle, kDouble, kSingle}},
    {.name = "Elm",
     .extensions = "elm",
     .lineComments = "--",
     .blocks = {kHaskellBlock},
     .strings = {kTripleDouble, kDouble, kChar}},
    {.name = "Emacs Lisp", .extensions = "el", .lineComments = ";", .strings = {kDoubleLines}},
    {.name = "Erlang", .extensions = "erl hrl", .lineComments = "%", .strings = {kDouble, kSingle}},
    {.name = "F#",
     .extensions = "fs fsi fsx",
     .lineComments = "//",
     .blocks = {kMlBlock},
     .strings = {kTripleDouble,
                 {.open = "\"", .close = "\"", .doubled = true, .multiline = true, .prefixes = "@"},
                 kDoubleLines,
                 kChar}},
    {.name = "Fish",
     .extensions = "fish",
     .lineComments = "#",
     .strings = {kDoubleLines, kSingleLines}},
    {.name = "Fortran",
     .extensions = "f90 f95 f03 f08 f for ftn",
     .lineComments = "!",
     .strings = {kDoubledDouble, kDoubledSingle}},
    {.name = "GLSL",
     .extensions = "glsl vert frag geom comp tesc tese",
     .lineComments = "//",
     .blocks = {kCBlock},
     .directives = true},
    {.name = "Go",
     .extensions = "go",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {{.open = "`", .close = "`", .multiline = true}, kDouble, kChar}},
    {.name = "GraphQL",
     .extensions = "graphql gql",
     .lineComments = "#",
     .strings = {kTripleDouble, kDouble}},
    {.name = "Groovy",
     .extensions = "groovy gradle gvy",
     .fileNames = "Jenkinsfile",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kTripleDouble, kTripleSingle, kDouble, kSingle}},
    {.name = "Haskell",
     .extensions = "hs lhs",
     .lineComments = "--",
     .blocks = {kHaskellBlock},
     .strings = {kDouble, kChar}},
    {.name = "Haxe",
     .extensions = "hx",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kDoubleLines, kSingleLines}},
    {.name = "HCL",
     .extensions = "tf tfvars hcl",
     .lineComments = "# //",
     .blocks = {kCBlock},
     .strings = {{.open = "<<", .kind = K::kHeredoc, .multiline = true}, kDouble}},
    {.name = "HTML", .extensions = "html htm xhtml", .blocks = {kHtmlBlock}},
    {.name = "INI", .extensions = "ini cfg", .lineComments = "; #"},
    {.name = "Jsonnet",
     .extensions = "jsonnet libsonnet",
     .lineComments = "// #",
     .blocks = {kCBlock},
     .strings = {{.open = "|||", .close = "|||", .multiline = true}, kDouble, kSingle}},
    {.name = "Julia",
     .extensions = "jl",
     .lineComments = "#",
     .blocks = {{.open = "#=", .close = "=#", .nests = true}},
     .strings = {kDocDouble, kDoubleLines, kChar}},
    {.name = "Kotlin",
     .extensions = "kt kts",
     .lineComments = "//",
     .blocks = {kNestedCBlock},
     .strings = {{.open = "\"\"\"", .close = "\"\"\"", .multiline = true}, kDouble, kChar}},
    {.name = "Less",
     .extensions = "less",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kDouble, kSingle}},
    {.name = "Lua",
     .extensions = "lua",
     .lineComments = "--",
     .blocks = {{.open = "--[", .close = "]", .kind = K::kLongBracket}},
     .strings = {kLuaLong, kDouble, kSingle}},
    {.name = "Makefile",
     .extensions = "mk mak make",
     .fileNames = "Makefile makefile GNUmakefile Kbuild",
     .lineComments = "#"},
    {.name = "Meson",
     .fileNames = "meson.build meson_options.txt meson.options",
     .lineComments = "#",
     .strings = {kTripleSingle, kSingle}},
    {.name = "Nim",
     .extensions = "nim nims nimble",
     .lineComments = "#",
     .blocks = {{.open = "#[", .close = "]#", .nests = true}},
     .strings = {kTripleDouble, kDouble, kChar}},
    {.name = "Nix",
     .extensions = "nix",
     .lineComments = "#",
     .blocks = {kCBlock},
     .strings = {{.open = "''", .close = "''", .multiline = true}, kDoubleLines}},
    {.name = "Objective-C",
     .extensions = "m",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {C_FAMILY_STRINGS},
     .directives = true},
    {.name = "Objective-C++",
     .extensions = "mm",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kCppRaw, C_FAMILY_STRINGS},
     .directives = true},
    // .m: Objective-C, MATLAB and Mercury claim it. Objective-C, just above,
    // comes first, being by far the most common on public repositories (so
    // MATLAB stands here, out of the order of names); a run that names
    // MATLAB and not Objective-C counts them as MATLAB.
    {.name = "MATLAB",
     .extensions = "m",
     .lineComments = "%",
     .blocks = {{.open = "%{", .close = "%}", .lineStart = true}},
     .strings = {kDoubledDouble, kDoubledSingle}},
    {.name = "OCaml",
     .extensions = "ml mli mll mly",
     .blocks = {kMlBlock},
     .strings = {kDoubleLines, kChar}},
    {.name = "Pascal",
     .extensions = "pas dpr lpr pp",
     .lineComments = "//",
     .blocks = {{.open = "{", .close = "}"}, {.open = "(*", .close = "*)"}},
     .strings = {kDoubledSingle}},
    // .pl: Perl and Prolog claim it; Perl comes first, as the far more
    // common one. A run that names Prolog and not Perl counts them as Prolog.
    {.name = "Perl",
     .extensions = "pl pm t pod",
     .lineComments = "#",
     // POD: from a line that begins with one of these to one that begins
     // with =cut, which is part of it.
     .blocks = {{.open = "=pod", .close = "=cut", .lineStart = true},
                {.open = "=head", .close = "=cut", .lineStart = true},
                {.open = "=begin", .close = "=cut", .lineStart = true},
                {.open = "=over", .close = "=cut", .lineStart = true}},
     .strings = {{.open = "<<", .kind = K::kHeredoc, .multiline = true}, kDouble, kSingle}},
    {.name = "PowerShell",
     .extensions = "ps1 psm1 psd1",
     .lineComments = "#",
     .blocks = {{.open = "<#", .close = "#>"}},
     .strings = {{.open = "@\"", .close = "\"@", .multiline = true},
                 {.open = "@'", .close = "'@", .multiline = true},
                 {.open = "\"", .close = "\"", .escape = '`', .multiline = true},
                 {.open = "'", .close = "'", .doubled = true, .multiline = true}}},
    {.name = "Prolog",
     .extensions = "pl",
     .lineComments = "%",
     .blocks = {kCBlock},
     .strings = {kDouble, kSingle}},
    {.name = "Protocol Buffers",
     .extensions = "proto",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kDouble, kSingle}},
    {.name = "PureScript",
     .extensions = "purs",
     .lineComments = "--",
     .blocks = {kHaskellBlock},
     .strings = {kTripleDouble, kDouble, kChar}},
    {.name = "Python",
     .extensions = "py pyw pyi",
     .fileNames = "SConstruct SConscript",
     .lineComments = "#",
     .strings = {kDocDouble, kDocSingle, kDouble, kSingle}},
    {.name = "QML",
     .extensions = "qml",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kDouble, kSingle}},
    {.name = "R", .extensions = "r", .lineComments = "#", .strings = {kDoubleLines, kSingleLines}},
    {.name = "Racket",
     .extensions = "rkt",
     .lineComments = ";",
     .blocks = {kLispBlock},
     .strings = {kDoubleLines}},
    {.name = "Ruby",
     .extensions = "rb rake gemspec ru",
     .fileNames = "Rakefile Gemfile Vagrantfile Podfile",
     .lineComments = "#",
     .blocks = {{.open = "=begin", .close = "=end", .lineStart = true}},
     .strings = {{.open = "<<~", .kind = K::kHeredoc, .multiline = true},
                 {.open = "<<-", .kind = K::kHeredoc, .multiline = true},
                 kDouble,
                 kSingle}},
    {.name = "Rust",
     .extensions = "rs",
     .lineComments = "//",
     .blocks = {kNestedCBlock},
     .strings = {{.open = "\"",
                  .close = "\"",
                  .kind = K::kHashRaw,
                  .multiline = true,
                  .prefixes = "r br cr"},
                 kDoubleLines,
                 kChar}},
    {.name = "Sass", .extensions = "sass", .lineComments = "//", .blocks = {kCBlock}},
    {.name = "Scala",
     .extensions = "scala sc sbt",
     .lineComments = "//",
     .blocks = {kNestedCBlock},
     .strings = {{.open = "\"\"\"", .close = "\"\"\"", .multiline = true}, kDouble, kChar}},
    {.name = "Scheme",
     .extensions = "scm ss sld",
     .lineComments = ";",
     .blocks = {kLispBlock},
     .strings = {kDoubleLines}},
    {.name = "SCSS",
     .extensions = "scss",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kDouble, kSingle}},
    {.name = "Shell",
     .extensions = "sh bash zsh ksh",
     .fileNames = ".bashrc .bash_profile .profile .zshrc",
     .lineComments = "#",
     .strings = {{.open = "<<", .kind = K::kHeredoc, .multiline = true, .blankBeforeWord = true},
                 kDoubleLines,
                 {.open = "'", .close = "'", .multiline = true}}},
    {.name = "Solidity",
     .extensions = "sol",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kDouble, kSingle}},
    {.name = "SQL",
     .extensions = "sql",
     .lineComments = "--",
     .blocks = {kCBlock},
     .strings = {{.open = "'", .close = "'", .doubled = true, .multiline = true}, kDoubledDouble}},
    {.name = "Starlark",
     .extensions = "bzl star",
     .fileNames = "BUILD BUILD.bazel WORKSPACE WORKSPACE.bazel",
     .lineComments = "#",
     .strings = {kDocDouble, kDocSingle, kDouble, kSingle}},
    {.name = "Swift",
     .extensions = "swift",
     .lineComments = "//",
     .blocks = {kNestedCBlock},
     .strings = {{.open = "\"", .close = "\"", .kind = K::kHashRaw, .multiline = true},
                 kTripleDouble,
                 kDouble}},
    {.name = "SystemVerilog",
     .extensions = "sv svh",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kDouble}},
    {.name = "Tcl", .extensions = "tcl tk", .lineComments = "#", .strings = {kDoubleLines}},
    // .cls: TeX's document classes and Visual Basic's class modules; TeX,
    // by name the first, is the one of the two that open-source trees hold.
    {.name = "TeX", .extensions = "tex sty cls dtx", .lineComments = "%"},
    {.name = "Thrift",
     .extensions = "thrift",
     .lineComments = "// #",
     .blocks = {kCBlock},
     .strings = {kDouble, kSingle}},
    {.name = "TOML",
     .extensions = "toml",
     .lineComments = "#",
     .strings = {kTripleDouble,
                 {.open = "'''", .close = "'''", .multiline = true},
                 kDouble,
                 {.open = "'", .close = "'"}}},
    {.name = "TypeScript",
     .extensions = "ts tsx mts cts",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kDouble, kSingle, {.open = "`", .close = "`", .escape = '\\', .multiline = true}}},
    {.name = "Vala",
     .extensions = "vala vapi",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kTripleDouble, kDouble, kChar}},
    // .v: Verilog and Coq claim it; Coq is not in this table.
    {.name = "Verilog",
     .extensions = "v vh",
     .lineComments = "//",
     .blocks = {kCBlock},
     .strings = {kDouble}},
    {.name = "VHDL",
     .extensions = "vhd vhdl",
     .lineComments = "--",
     .blocks = {kCBlock},
     .strings = {kDoubledDouble, kChar}},
    {.name = "Visual Basic",
     .extensions = "vb bas vbs cls frm",
     .lineComments = "'",
     .strings = {kDoubledDouble}},
    {.name = "XML",
     .extensions = "xml xsd xsl xslt xaml svg plist csproj vbproj vcxproj props targets resx wsdl",
     .blocks = {kHtmlBlock}},
    {.name = "YAML",
     .extensions = "yaml yml",
     .lineComments = "#",
     .strings = {kDouble, {.open = "'", .close = "'", .doubled = true}}},
    {.name = "Zig", .extensions = "zig", .lineComments = "//", .strings = {kDouble, kChar}},
};

}  // namespace

// The span views the array itself, so nothing is copied and the order that settles shared
// extensions is what the caller sees.
std::span<const CLanguage> LanguageTable() { return kLanguages; }

// Compares display names only, without regard to case: "c++" finds C++, but "py" does not find
// Python. The result points into the table and must not be freed.
const CLanguage* FindLanguageByName(const char* name) {
  // Bound by reference on purpose: the address of a copy would dangle as soon as the function
  // returned.
  for (const CLanguage& language : kLanguages)
    if (EqualNoCase(language.name, name)) return &language;
  // An unknown name is an ordinary result, so the caller has to test for null.
  return nullptr;
}

namespace {

// Whether `word` is one of the words in the list `words`. Whole words are compared, not
// substrings: "h" is not found in "hpp hxx hh h++", though a plain substring search would find it.
// `word` must end with a NUL, as its length is measured here.
bool HasWord(const char* words, const char* word, bool ignoreCase) {
  // Measured once, outside the walk, since it is compared with the size of each word of the list.
  const std::size_t length = std::strlen(word);
  // Lives outside the lambda because a `return` in there leaves only the call for one word; the
  // answer has to be carried out through this captured variable.
  bool found = false;
  // A word arrives as a start and a size because it lies inside the longer list with no NUL after
  // it. Comparing with strcmp would run on into the words that follow.
  ForEachWord(words, [&](const char* start, std::size_t size) {
    if (size != length) return;
    // The `found ||` keeps an earlier match. Looking for "pl" in "pl pm t pod", the first word
    // sets it and "pm", of the same length, would otherwise clear it again. The sizes are known to
    // be equal here, so both comparisons stay within both words.
    found = found || (ignoreCase ? EqualPrefixNoCase(start, word, size)
                                 : std::memcmp(start, word, size) == 0);
  });
  // Reached after the walk, with false when the list had no such word.
  return found;
}

}  // namespace

// Takes the extension without its dot and searches the whole table, whatever languages a run
// counts: "m" gives Objective-C, "pl" gives Perl and "cls" gives TeX, while MATLAB, Prolog and
// Visual Basic do not come back for them. `fileNames` is not consulted, so "txt" finds nothing
// although CMakeLists.txt is listed there. To ask about one particular language, use ClaimsFile.
const CLanguage* FindLanguageByExtension(const char* extension) {
  // A file without an extension has no language by this route. The argument is read at once, so it
  // must not be null.
  if (*extension == '\0') return nullptr;
  // The first entry in table order wins. Case is ignored, so "CPP" and "cpp" both give C++.
  for (const CLanguage& language : kLanguages)
    if (HasWord(language.extensions, extension, true)) return &language;
  // No entry lists the extension; the caller must allow for null.
  return nullptr;
}

// Answers for one language alone, without regard to table order. Both Objective-C and MATLAB claim
// "a.m", so a caller that goes through several languages has to settle which comes first. `name`
// is the bare file name: a whole-name match compares all of it, and "src/Makefile" would not equal
// "Makefile".
bool ClaimsFile(const CLanguage& language, const char* name) {
  // Whole names are matched with their case, which is why the table lists both "Makefile" and
  // "makefile"; "MAKEFILE" matches neither. This test also serves names whose extension says
  // nothing, such as CMakeLists.txt, and dot files such as .bashrc.
  if (HasWord(language.fileNames, name, false)) return true;
  // Points at the last dot of the name, or at its terminating NUL when there is none, so the
  // result can be read without a null test. For "a.min.js" it is ".js".
  const char* dot = platform::PathFindExtensionA(name);
  // The order of the tests matters: `dot[1]` may be read only once `*dot` is known not to be the
  // terminator, or the read would pass the end of the name. The second test turns away a name that
  // ends in a dot, such as "notes.", whose extension is empty. `dot + 1` skips the dot, which the
  // table's extensions do not have.
  return *dot != '\0' && dot[1] != '\0' && HasWord(language.extensions, dot + 1, true);
}
