// The lists of languages a run counts.
#include "engine/languages.h"

#include <iterator>
#include <utility>

const CLanguageList& CLanguageList::Default() {
  static const CLanguageList list = [] {
    CLanguageList names;
    names.names_.assign(std::begin(kLanguageNames), std::end(kLanguageNames));
    return names;
  }();
  return list;
}

CLanguageList::CLanguageList(std::vector<const char*> names, std::vector<const CLanguage*> syntax)
    : names_(std::move(names)), syntax_(std::move(syntax)) {}
