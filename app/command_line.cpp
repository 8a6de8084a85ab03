// The command line: option words by case-insensitive prefix, in their "/",
// "-" and "--" forms, and the paths to process resolved against the current
// directory.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/own_options.h"
#include "platform/platform.h"
#include "util/ascii.h"
#include "walk/source/git/open_git_source.h"

namespace {

struct OptionEntry {
  const char* name;
  std::uint32_t flag;
};

constexpr OptionEntry kOptionTable[] = {
    {"help", OPT_HELP},         {"?", OPT_HELP},
    {"noheader", OPT_NOHEADER}, {"subdirs", OPT_SUBDIRS},
    {"display", OPT_DISPLAY},   {"verbose", OPT_VERBOSE},
    {"format", OPT_FORMAT},     {"languages", OPT_LANGUAGES},
    {"exclude", OPT_EXCLUDE},   {"git", OPT_GIT},
    {"history", OPT_HISTORY},   {"type", OPT_TYPE},
};

struct DisplayModeEntry {
  const char* name;
  std::uint32_t level;
};

constexpr DisplayModeEntry kDisplayModeTable[] = {
    {"normal", DISPLAY_NORMAL},
    {"verbose", DISPLAY_VERBOSE},
};

struct FormatEntry {
  const char* name;
  std::uint32_t format;
};

constexpr FormatEntry kFormatTable[] = {
    {"text", FORMAT_TEXT},
    {"json", FORMAT_JSON},
    {"csv", FORMAT_CSV},
    {"html", FORMAT_HTML},
};

// Returns the entry of kOptionTable that `word` (not empty) is a leading
// part of, in any letter case; null when there is none.
const OptionEntry* FindOption(const std::string& word) {
  for (const OptionEntry& entry : kOptionTable) {
    if (std::strlen(entry.name) < word.size()) continue;
    if (EqualPrefixNoCase(entry.name, word.c_str(), word.size())) return &entry;
  }
  return nullptr;
}

// Returns how the long form of the option `flag` takes a value.
LongFormValue LongFormValueOf(std::uint32_t flag) {
  if (flag == OPT_DISPLAY) return LongFormValue::kRequired;
  for (const COwnOption& option : kOwnOptions)
    if (option.flag == flag) return option.value;
  return LongFormValue::kNone;
}

// Returns what a missing value of the long option `flag` is told to be.
const char* AcceptedValues(std::uint32_t flag) {
  if (flag == OPT_DISPLAY) return "normal or verbose";
  for (const COwnOption& option : kOwnOptions)
    if (option.flag == flag) return option.accepts;
  return "";
}

// True when `value` is a leading part, of one character or more, of a name
// of `table`, in any letter case.
template <typename Table>
bool NamesAnEntry(const Table& table, const std::string& value) {
  for (const auto& entry : table) {
    if (!value.empty() && value.size() <= std::strlen(entry.name) &&
        EqualPrefixNoCase(entry.name, value.c_str(), value.size()))
      return true;
  }
  return false;
}

}  // namespace

bool CConsole::ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> given;
  // Set once "--" has ended the options: every argument after it is a path.
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A word that is no option (or any word after "--") is a path.
    if (optionsEnded || (arg[0] != '/' && arg[0] != '-')) {
      given.push_back(arg);
    } else if (std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
    } else if (std::strcmp(arg, "--version") == 0) {
      versionRequested = true;
    } else if (arg[0] == '-' && arg[1] == '-') {
      // Unlike the forgiving "/" and "-" words, a long option that matches
      // nothing stops the run: a typo must not count something else.
      const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
      bool tookNext = false;
      if (!ParseLongOption(arg, next, &tookNext)) {
        UsageError("unknown option \"%.*s\"; quorrel --help lists the options",
                   static_cast<int>(std::strcspn(arg, "=")), arg);
      }
      if (tookNext) ++i;
    } else if (arg[0] == '/' || arg[0] == '-') {
      if (ParseOption(arg + 1)) continue;
      // Where "/" also begins every absolute path, a first argument that is
      // no option word is the path: "/home/me/src" must not count the
      // current directory instead; so is a later one that names something
      // ("quorrel /s ~/src").
      if (arg[0] == platform::kPathSeparator && (i == 1 || platform::PathFileExistsA(arg)))
        given.push_back(arg);
      else
        dropped_.push_back(arg);
    }
  }
  if (given.empty()) given.emplace_back();
  for (std::string& typed : given) paths.push_back({std::move(typed), "", false});
  path = paths.front().typed;
  if (versionRequested) return true;
  // The table of languages needs no path, as the version needs none.
  if (languageTableRequested && !usageError_) return true;
  // Each commit of a history is counted as /git:COMMIT counts it; a tree or
  // the index besides would be a second, different count.
  if ((flags & OPT_HISTORY) && (flags & OPT_GIT))
    UsageError("/history and /git cannot be combined: /history counts the tree of each commit");
  if (usageError_) return false;
  if (flags & OPT_TYPE) SelectNamedTypes();

  // Every path is checked before anything is counted.
  bool allExist = true;
  bool anyDirectory = false;
  for (CPathArgument& argument : paths) {
    path = argument.typed;
    argument.exists = ValidatePath();
    argument.path = path;
    allExist = allExist && argument.exists;
    anyDirectory = anyDirectory || (argument.exists && platform::PathIsDirectoryA(path.c_str()));
  }
  path = paths.front().path;
  if (!allExist) {
    // A program reading a document gets one line that it can show, not the
    // help text in place of the document.
    if (format != FORMAT_TEXT) {
      for (const CPathArgument& argument : paths)
        if (!argument.exists) UsageError("\"%s\" does not exist", argument.typed.c_str());
    }
    return false;
  }
  // Sub-directories are walked only below a directory; with none among the
  // paths, the mode line does not announce them.
  if (!anyDirectory) flags &= ~OPT_SUBDIRS;
  // The page draws a tree's counts; a change has none to draw.
  if ((flags & OPT_GIT) && IsRevisionRange(gitRevision) && format == FORMAT_HTML)
    UsageError("/format:html shows a count, not a change (/git:%s); a change is text, json or csv",
               gitRevision.c_str());
  // The page draws one tree's counts, not a row per commit.
  if ((flags & OPT_HISTORY) && format == FORMAT_HTML)
    UsageError("/format:html shows one count, not a history; a history is text, json or csv");
  return !usageError_;
}

bool CConsole::ReportCommandLine() {
  if (versionRequested) return true;
  if (usageError_) {
    Write(Channel::kNotice, *usageError_);
    return false;
  }
  // Words that change nothing are still named: "quorrel /s /nowhere" counts
  // the current directory, and the user should see why.
  for (const std::string& word : dropped_)
    PrintNotice(
        "\"%s\" ignored: neither an option nor the path (the first argument, or the one "
        "after --)",
        word.c_str());
  // The table of languages reads no path.
  if (languageTableRequested) return true;
  bool allExist = true;
  for (const CPathArgument& argument : paths) {
    if (argument.exists) continue;
    PrintNotice("\"%s\" does not exist", argument.typed.c_str());
    allExist = false;
  }
  if (!allExist) PrintHelp();
  return allExist;
}

bool CConsole::ParseLongOption(const char* argument, const char* next, bool* tookNext) {
  *tookNext = false;
  // The word after the two hyphens, with its first "=" read as ":", splits
  // as the "/" form does.
  std::string text = argument + 2;
  const std::size_t equals = text.find('=');
  if (equals != std::string::npos) text[equals] = ':';
  std::string word = text;
  std::string value;
  const std::size_t colon = text.find(':');
  const bool hasValue = colon != std::string::npos && colon != 0;
  if (hasValue) {
    value = text.substr(colon + 1);
    word.resize(colon);
  }
  if (word.empty()) return false;
  const OptionEntry* entry = FindOption(word);
  if (entry == nullptr) return false;
  switch (LongFormValueOf(entry->flag)) {
    case LongFormValue::kNone:
      if (hasValue) {
        UsageError("--%s takes no value (\"%s\"); quorrel --help lists the options", entry->name,
                   argument);
        return true;
      }
      break;
    case LongFormValue::kRequired:
      if (!hasValue) {
        if (next == nullptr) {
          UsageError("--%s needs a value: %s", entry->name, AcceptedValues(entry->flag));
          return true;
        }
        value = next;
        *tookNext = true;
      }
      // A display mode that names none is no longer passed over.
      if (entry->flag == OPT_DISPLAY && !NamesAnEntry(kDisplayModeTable, value)) {
        UsageError("unknown display mode \"%s\" for --display; the modes are normal and verbose",
                   value.c_str());
        return true;
      }
      break;
    case LongFormValue::kAfterEquals:
      break;
  }
  ApplyOption(entry->flag, value);
  // "--help" says more than "/help" does.
  if (entry->flag == OPT_HELP) helpOfOurOwn = true;
  return true;
}

bool CConsole::ParseOption(const char* text) {
  std::string word = text;
  std::string value;
  // A colon in the first position splits nothing.
  std::size_t colon = word.find(':');
  if (colon != std::string::npos && colon != 0) {
    value = word.substr(colon + 1);
    word.resize(colon);
  }
  if (word.empty()) return false;
  const OptionEntry* entry = FindOption(word);
  if (entry == nullptr) return false;
  ApplyOption(entry->flag, value);
  return true;
}

void CConsole::ApplyOption(std::uint32_t flag, const std::string& value) {
  if (flag == OPT_DISPLAY) ParseDisplayMode(value);
  if (flag == OPT_FORMAT) ParseFormat(value);
  if (flag == OPT_EXCLUDE) ParseExclude(value);
  if (flag == OPT_VERBOSE) displayLevel = DISPLAY_VERBOSE;
  if (flag == OPT_GIT) gitRevision = value;
  if (flag == OPT_HISTORY) historyRange = value;
  if (flag == OPT_TYPE) ParseType(value);
  flags |= flag;
}

void CConsole::ParseDisplayMode(const std::string& value) {
  if (value.empty()) return;
  for (const DisplayModeEntry& entry : kDisplayModeTable) {
    std::size_t m = std::min(std::strlen(entry.name), value.size());
    if (EqualPrefixNoCase(entry.name, value.c_str(), m)) {
      displayLevel = entry.level;
      return;
    }
  }
}

void CConsole::ParseFormat(const std::string& value) {
  // Any leading part of a name, of one character or more, names it; unlike
  // the display modes, nothing else does.
  for (const FormatEntry& entry : kFormatTable) {
    if (value.empty() || value.size() > std::strlen(entry.name)) continue;
    if (!EqualPrefixNoCase(entry.name, value.c_str(), value.size())) continue;
    format = entry.format;
    return;
  }
  UsageError("unknown format \"%s\"; the formats are text, json, csv and html", value.c_str());
}

bool CConsole::ValidatePath() {
  auto buffer = std::make_unique<char[]>(platform::MAX_PATH);
  platform::GetCurrentDirectoryA(platform::MAX_PATH, buffer.get());
  if (path.empty()) {
    path = buffer.get();
    return true;
  }
  if (platform::PathIsRelativeA(path.c_str())) {
    // A join that does not fit would leave the current directory in the
    // buffer; counting that instead of the path asked for would be wrong.
    if (!platform::PathAppendA(buffer.get(), path.c_str())) return false;
    path = buffer.get();
  }
  return platform::PathFileExistsA(path.c_str());
}
