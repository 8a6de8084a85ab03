// The languages a counted file can be in, and the names reports give them.
#pragma once

// The languages, in the order reports list them.
enum SourceLanguage {
  LANGUAGE_NONE = -1,  // not a source file
  LANGUAGE_C,
  LANGUAGE_C_HEADER,
  LANGUAGE_CPP,
  LANGUAGE_CPP_HEADER,
  LANGUAGE_CSHARP,
  LANGUAGE_JAVA,
  LANGUAGE_JAVASCRIPT,
  LANGUAGE_PHP,
  LANGUAGE_COUNT
};

// The names reports give the languages, by SourceLanguage.
inline constexpr const char* kLanguageNames[LANGUAGE_COUNT] = {
    "C", "C/C++ Header", "C++", "C++ Header", "C#", "Java", "JavaScript", "PHP"};
