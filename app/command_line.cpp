// The command line: option words by case-insensitive prefix, in their "/",
// "-" and "--" forms, and the path to process resolved against the current
// directory.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/console.h"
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
    {"type", OPT_TYPE},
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
};

}  // namespace

bool CConsole::ParseCommandLine(int argc, const char* const* argv) {
  std::vector<const char*> dropped;
  bool pathGiven = false;
  // The index of the "--" that ended the options; 0 while they go on.
  int optionsEnd = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool firstArgument = optionsEnd == 0 ? i == 1 : i == optionsEnd + 1;
    if (optionsEnd != 0) {
      if (firstArgument && !pathGiven) {
        path = arg;
        pathGiven = true;
      } else {
        dropped.push_back(arg);
      }
    } else if (std::strcmp(arg, "--") == 0) {
      optionsEnd = i;
    } else if (std::strcmp(arg, "--version") == 0) {
      versionRequested = true;
    } else if (arg[0] == '-' && arg[1] == '-') {
      // Unlike the forgiving "/" and "-" words, a long option that matches
      // nothing stops the run: a typo must not count something else.
      if (!ParseLongOption(arg)) {
        UsageError("unknown option \"%.*s\"; quorrel --help lists the options",
                   static_cast<int>(std::strcspn(arg, "=")), arg);
      }
    } else if (arg[0] == '/' || arg[0] == '-') {
      if (ParseOption(arg + 1)) continue;
      // Where "/" also begins every absolute path, a first argument that is
      // no option word is the path: "/home/me/src" must not count the
      // current directory instead.
      if (firstArgument && arg[0] == platform::kPathSeparator) {
        path = arg;
        pathGiven = true;
      } else {
        dropped.push_back(arg);
      }
    } else if (firstArgument) {
      path = arg;
      pathGiven = true;
    } else {
      dropped.push_back(arg);
    }
  }
  if (versionRequested) return true;
  // The table of languages needs no path, as the version needs none.
  if (languageTableRequested && !usageError_) return true;
  if ((flags & OPT_TYPE) && !usageError_) SelectNamedTypes();

  const std::string given = path;
  const bool exists = !usageError_ && ValidatePath();
  // A program reading a document gets one line that it can show, not the
  // help text in place of the document.
  if (!exists && !usageError_ && format != FORMAT_TEXT)
    UsageError("\"%s\" does not exist", given.c_str());
  // A repository or revision that cannot be counted is a usage error, known
  // before anything is written.
  if (exists && !usageError_ && (flags & OPT_GIT)) {
    std::unique_ptr<CSource> git;
    std::string error;
    if (OpenGitSource(path, gitRevision, &git, &error))
      source = std::move(git);
    else
      UsageError("%s", error.c_str());
  }
  if (usageError_) {
    Write(Channel::kNotice, *usageError_);
    return false;
  }
  // Words that change nothing are still named: "quorrel /s ~/src" counts the
  // current directory, and the user should see why.
  for (const char* word : dropped)
    PrintNotice(
        "\"%s\" ignored: neither an option nor the path (the first argument, or the one "
        "after --)",
        word);
  if (!exists) {
    PrintNotice("\"%s\" does not exist", given.c_str());
    PrintHelp();
    return false;
  }
  return true;
}

bool CConsole::ParseLongOption(const char* argument) {
  std::string word = argument + 2;
  std::size_t equals = word.find('=');
  if (equals != std::string::npos) word[equals] = ':';
  return ParseOption(word.c_str());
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
  for (const OptionEntry& entry : kOptionTable) {
    if (std::strlen(entry.name) < word.size()) continue;
    if (!EqualPrefixNoCase(entry.name, word.c_str(), word.size())) continue;
    if (entry.flag == OPT_DISPLAY) ParseDisplayMode(value);
    if (entry.flag == OPT_FORMAT) ParseFormat(value);
    if (entry.flag == OPT_EXCLUDE) ParseExclude(value);
    if (entry.flag == OPT_VERBOSE) displayLevel = DISPLAY_VERBOSE;
    if (entry.flag == OPT_GIT) gitRevision = value;
    if (entry.flag == OPT_TYPE) ParseType(value);
    flags |= entry.flag;
    return true;
  }
  return false;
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
  UsageError("unknown format \"%s\"; the formats are text, json and csv", value.c_str());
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
  if (!platform::PathFileExistsA(path.c_str())) return false;
  if (!platform::PathIsDirectoryA(path.c_str())) flags &= ~OPT_SUBDIRS;
  return true;
}
