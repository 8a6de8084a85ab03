// The value of /type: the languages a run counts, each by its own syntax,
// and the table of the languages known.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <string>
#include <vector>

#include "app/console.h"
#include "engine/language/language_table.h"
#include "platform/platform.h"
#include "util/ascii.h"

namespace {

constexpr const char* kAccepted =
    "/type takes all, list, or languages by name or .extension, separated by commas "
    "(quorrel /type:list lists them)";

// A language name as typed: case ignored, and '-' or '_' for a blank, so
// that "visual-basic" names "Visual Basic".
std::string FoldName(const char* name) {
  // Both the typed word and the table's name pass through here before they are compared, so
  // "visual-basic" and "Visual Basic" both become "VISUAL BASIC".
  std::string folded;
  for (const char* p = name; *p; ++p)
    folded += (*p == '-' || *p == '_') ? ' ' : static_cast<char>(AsciiUpper(*p));
  return folded;
}

// A leading dot picks the lookup by extension, with the dot taken off first: ".py" is looked up as
// "py". Other words are compared with each name in table order, and the first match wins. Null
// means that no language matched.
const CLanguage* FindLanguageAsTyped(const std::string& word) {
  if (word[0] == '.') return FindLanguageByExtension(word.c_str() + 1);
  const std::string folded = FoldName(word.c_str());
  for (const CLanguage& language : LanguageTable())
    if (FoldName(language.name) == folded) return &language;
  return nullptr;
}

// The markers of a language as the table lists them: line comments, then
// each block comment's open and close.
std::vector<std::string> LineComments(const CLanguage& language) {
  std::vector<std::string> markers;
  ForEachWord(language.lineComments,
              [&](const char* word, std::size_t size) { markers.emplace_back(word, size); });
  return markers;
}

// `before` goes in front of each word: the text table passes "." to show extensions as /type
// accepts them, while the JSON leaves them bare.
std::vector<std::string> Words(const char* words, const char* before = "") {
  std::vector<std::string> list;
  ForEachWord(words, [&](const char* word, std::size_t size) {
    list.push_back(before + std::string(word, size));
  });
  return list;
}

}  // namespace

void CConsole::ParseType(const std::string& value) {
  const auto table = LanguageTable();
  // The flags run parallel to the language table. They are sized only while empty, so a further
  // /type adds to the languages already named.
  if (typesNamed_.empty()) typesNamed_.assign(table.size(), false);
  if (EqualNoCase(value.c_str(), "list")) {
    languageTableRequested = true;
    return;
  }
  if (EqualNoCase(value.c_str(), "all")) {
    typesNamed_.assign(table.size(), true);
    return;
  }
  std::size_t start = 0;
  // The test comes after the body so that an empty value, or the empty word after a last comma,
  // still gets its turn and is reported. For "c,go" `start` goes 0, 2, 5 and the loop ends, as 5
  // is past the size of 4; for "c," it reaches 2, equal to the size, and an empty word is read.
  do {
    std::size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    const std::string word = value.substr(start, comma - start);
    const CLanguage* language = word.empty() ? nullptr : FindLanguageAsTyped(word);
    if (!language) {
      if (word.empty())
        UsageError("/type without a language; %s", kAccepted);
      else
        UsageError("unknown language \"%s\"; %s", word.c_str(), kAccepted);
      return;
    }
    // The distance from the table's start is the flag's index, so the lookup must return a pointer
    // into this same table. A language named twice sets the same flag again.
    typesNamed_[static_cast<std::size_t>(language - table.data())] = true;
    start = comma + 1;
  } while (start <= value.size());
}

// Needs the flags as ParseType sizes them, one for each table entry. Names and syntaxes are pushed
// together, so one index serves both lists, in table order whatever order was typed.
void CConsole::SelectNamedTypes() {
  std::vector<const char*> names;
  std::vector<const CLanguage*> syntax;
  const auto table = LanguageTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!typesNamed_[i]) continue;
    names.push_back(table[i].name);
    syntax.push_back(&table[i]);
  }
  languageList = std::make_shared<CLanguageList>(std::move(names), std::move(syntax));
}

void CConsole::PrintLanguageTable() {
  const auto table = LanguageTable();
  if (format == FORMAT_JSON) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    auto strings = [&](const char* key, const std::vector<std::string>& list) {
      writer.Key(key);
      writer.StartArray();
      for (const std::string& item : list) writer.String(item.c_str());
      writer.EndArray();
    };
    writer.StartArray();
    for (const CLanguage& language : table) {
      writer.StartObject();
      writer.Key("name");
      writer.String(language.name);
      strings("extensions", Words(language.extensions));
      strings("names", Words(language.fileNames));
      strings("lineComments", LineComments(language));
      writer.Key("blockComments");
      writer.StartArray();
      bool nested = false;
      for (const CForm& block : language.blocks) {
        // A block without an open marker ends the list.
        if (!block.open) break;
        writer.StartArray();
        writer.String(block.open);
        writer.String(block.close);
        writer.EndArray();
        // One flag serves the whole language: a single nesting block makes it true.
        nested = nested || block.nests;
      }
      writer.EndArray();
      writer.Key("nested");
      writer.Bool(nested);
      writer.EndObject();
    }
    writer.EndArray();
    // Set before the document is written, so that its line feed isn't translated on the way out.
    platform::SetBinaryStdout();
    PrintText((std::string(buffer.GetString(), buffer.GetSize()) + "\n").c_str());
    return;
  }
  std::string text;
  for (const CLanguage& language : table) {
    std::string claims;
    for (const std::string& word : Words(language.extensions, "."))
      claims += (claims.empty() ? "" : " ") + word;
    for (const std::string& word : Words(language.fileNames))
      claims += (claims.empty() ? "" : " ") + word;
    std::string markers;
    for (const std::string& word : LineComments(language))
      markers += (markers.empty() ? "" : " ") + word;
    for (const CForm& block : language.blocks) {
      if (!block.open) break;
      if (!markers.empty()) markers += ' ';
      markers.append(block.open).append(" ").append(block.close);
    }
    // The tabs are written even when a column is empty, so each row keeps three columns.
    text.append(language.name).append("\t").append(claims).append("\t").append(markers) += '\n';
  }
  PrintText(text.c_str());
}
