// The command line: option words by case-insensitive prefix, and the path to
// process resolved against the current directory.
#include <algorithm>
#include <cstring>
#include <memory>

#include "app/ascii.h"
#include "app/console.h"
#include "platform/platform.h"

namespace {

struct OptionEntry {
  const char* name;
  std::uint32_t flag;
};

constexpr OptionEntry kOptionTable[] = {
    {"help", OPT_HELP},       {"?", OPT_HELP},          {"noheader", OPT_NOHEADER},
    {"subdirs", OPT_SUBDIRS}, {"display", OPT_DISPLAY}, {"verbose", OPT_VERBOSE},
    {"git", OPT_GIT},
};

struct DisplayModeEntry {
  const char* name;
  std::uint32_t level;
};

constexpr DisplayModeEntry kDisplayModeTable[] = {
    {"normal", DISPLAY_NORMAL},
    {"verbose", DISPLAY_VERBOSE},
};

}  // namespace

bool CConsole::ParseCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '/' || arg[0] == '-') {
      // Where "/" also begins every absolute path, a first argument that is
      // no option word is the path: "/home/me/src" must not count the
      // current directory instead.
      if (!ParseOption(arg + 1) && i == 1 && arg[0] == platform::kPathSeparator) path = arg;
    } else if (i == 1) {
      path = arg;
    }
  }
  if (!ValidatePath()) {
    PrintHelp();
    return false;
  }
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
  for (const OptionEntry& entry : kOptionTable) {
    if (std::strlen(entry.name) < word.size()) continue;
    if (!EqualPrefixNoCase(entry.name, word.c_str(), word.size())) continue;
    if (entry.flag == OPT_DISPLAY) ParseDisplayMode(value);
    if (entry.flag == OPT_VERBOSE) displayLevel = DISPLAY_VERBOSE;
    if (entry.flag == OPT_GIT) gitRevision = value;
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
