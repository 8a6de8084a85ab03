// Which files are counted: judged by the extension of the name alone.
#pragma once

// One extension that is counted (without its dot, in lower case).
struct SourceExtension {
  const char* extension;
  bool isHeader;
};

// The extensions counted, ended by an entry without text.
inline constexpr SourceExtension kSourceExtensions[] = {
    {"h", true},      {"c", false},     {"hpp", true},   {"cpp", false}, {"hxx", true},
    {"cxx", false},   {"cs", false},    {"php", false},  {"php3", false}, {"php4", false},
    {"php5", false},  {"java", false},  {"js", false},   {nullptr, false}};

// Returns true when the file `name` is to be counted (headers are left out
// when OPT_NOHEADER is set).
bool IsSourceFile(const char* name);
