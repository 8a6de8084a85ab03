// The lists of languages a run counts.
#include "engine/languages.h"

#include <iterator>
#include <utility>

#include "engine/language/language_table.h"
#include "platform/platform.h"
#include "util/ascii.h"

// Builds the two kinds of language list and maps file names to languages. The constructor indexes
// each syntax entry's file names and extensions under its position in the list, and FindFile looks
// names up in those two maps. The default list fills in names alone, so its maps stay empty.
const CLanguageList& CLanguageList::Default() {
  static const CLanguageList list = [] {
    CLanguageList names;
    names.names_.assign(std::begin(kLanguageNames), std::end(kLanguageNames));
    return names;
  }();
  return list;
}

CLanguageList::CLanguageList(std::vector<const char*> names, std::vector<const CLanguage*> syntax)
    : names_(std::move(names)), syntax_(std::move(syntax)) {
  // The first language of the list to claim a name or an extension keeps it.
  for (std::size_t i = 0; i < syntax_.size(); ++i) {
    const auto id = static_cast<SourceLanguage>(i);
    ForEachWord(syntax_[i]->fileNames, [&](const char* word, std::size_t size) {
      // emplace leaves an existing key alone, which is what lets the earlier language win;
      // assigning through operator[] would let the last one win.
      byName_.emplace(std::string(word, size), id);
    });
    ForEachWord(syntax_[i]->extensions, [&](const char* word, std::size_t size) {
      std::string extension(word, size);
      // FindFile folds its extension the same way, so both must change together; file names stay
      // case-sensitive.
      for (char& c : extension) c = AsciiUpper(c);
      byExtension_.emplace(std::move(extension), id);
    });
  }
}

SourceLanguage CLanguageList::FindFile(const char* name, bool headers) const {
  SourceLanguage found = LANGUAGE_NONE;
  if (auto it = byName_.find(name); it != byName_.end()) {
    found = it->second;
  } else {
    const char* dot = platform::PathFindExtensionA(name);
    if (*dot == '\0') return LANGUAGE_NONE;
    std::string extension = dot + 1;
    for (char& c : extension) c = AsciiUpper(c);
    if (auto at = byExtension_.find(extension); at != byExtension_.end()) found = at->second;
  }
  // A header language claimed by exact name is dropped here too, without trying the extension.
  if (found != LANGUAGE_NONE && !headers && syntax_[found]->headers) return LANGUAGE_NONE;
  return found;
}
