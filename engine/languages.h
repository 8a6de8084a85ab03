// The languages a counted file can be in, and the names reports give them.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

struct CLanguage;  // a language's syntax (engine/language/language_table.h)

// A language's place in the run's list of languages (CLanguageList), which
// is also the order reports list them in.
using SourceLanguage = int;

// Not a source file.
inline constexpr SourceLanguage LANGUAGE_NONE = -1;

// The languages of a run without /type, all counted by the classifier's
// rules, at their places in that run's list.
enum DefaultLanguage : SourceLanguage {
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

// The names reports give them, by DefaultLanguage.
inline constexpr const char* kLanguageNames[LANGUAGE_COUNT] = {
    "C", "C/C++ Header", "C++", "C++ Header", "C#", "Java", "JavaScript", "PHP"};

// The languages one run counts, in the order its reports list them.
class CLanguageList {
 public:
  // The list of a run without /type: kLanguageNames.
  static const CLanguageList& Default();

  // A list of languages named `names`, each counted by its own syntax, at
  // the same place in `syntax`.
  CLanguageList(std::vector<const char*> names, std::vector<const CLanguage*> syntax);

  std::size_t size() const { return names_.size(); }
  // Returns the name reports give the language.
  const char* Name(SourceLanguage language) const { return names_[language]; }
  // Returns the syntax files of the language are counted by; null for the
  // classifier's rules.
  const CLanguage* Syntax(SourceLanguage language) const {
    return syntax_.empty() ? nullptr : syntax_[language];
  }

  // Returns the language of the list that claims the file `name` (no
  // directory part): by its exact name, else by its extension with case
  // ignored, the first of the list that claims it; LANGUAGE_NONE when none
  // does, and for headers when `headers` is false. Only for a list of
  // languages of the table.
  SourceLanguage FindFile(const char* name, bool headers) const;

 private:
  CLanguageList() = default;

  std::vector<const char*> names_;
  std::vector<const CLanguage*> syntax_;  // empty for the default list
  std::unordered_map<std::string, SourceLanguage> byName_;
  std::unordered_map<std::string, SourceLanguage> byExtension_;  // in upper case
};
