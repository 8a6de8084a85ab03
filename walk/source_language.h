// Which files are counted, and in which language: judged by the extension of
// the name alone.
#pragma once

#include "engine/languages.h"

// One extension that is counted (without its dot, in lower case).
struct SourceExtension {
  const char* extension;
  bool isHeader;
  SourceLanguage language;
};

// The extensions counted, ended by an entry without text.
inline constexpr SourceExtension kSourceExtensions[] = {
    {"h", true, LANGUAGE_C_HEADER},     {"c", false, LANGUAGE_C},
    {"hpp", true, LANGUAGE_CPP_HEADER}, {"cpp", false, LANGUAGE_CPP},
    {"hxx", true, LANGUAGE_CPP_HEADER}, {"cxx", false, LANGUAGE_CPP},
    {"cs", false, LANGUAGE_CSHARP},     {"php", false, LANGUAGE_PHP},
    {"php3", false, LANGUAGE_PHP},      {"php4", false, LANGUAGE_PHP},
    {"php5", false, LANGUAGE_PHP},      {"java", false, LANGUAGE_JAVA},
    {"js", false, LANGUAGE_JAVASCRIPT}, {nullptr, false, LANGUAGE_NONE}};

// Returns the language of the file `name` when it is to be counted (headers
// are left out when OPT_NOHEADER is set), LANGUAGE_NONE otherwise: by the
// extensions above, or under /type by the run's list of languages.
SourceLanguage FindSourceLanguage(const char* name);

// Returns true when the file `name` is to be counted. The walk asks
// FindSourceLanguage instead, as it needs the language too; only the tests
// call this one.
inline bool IsSourceFile(const char* name) { return FindSourceLanguage(name) != LANGUAGE_NONE; }
