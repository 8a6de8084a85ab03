// The banner, with the version read from the executable's own version
// resource, the help text, and the version line of "--version".
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/own_options.h"
#include "platform/platform.h"
#include "util/string_format.h"

namespace {

// The one %s takes the result of GetVersionString; when that is empty, the first line ends after
// the hyphen and the rest still prints.
constexpr char kBannerFormat[] =
    "Quorrel - %s\n"
    "Counts code and comment lines in C/C++/C#, Java and PHP source files.\n"
    "Copyright (c) 2026 The Quorrel developers.\n"
    "\n";

constexpr char kSyntaxText[] =
    "Syntax:\n"
    "\n"
    "  quorrel [<path>] [/help] [/noheader] [/subdir] [/verbose]\n"
    "\n"
    "Where:\n"
    "\n"
    "  <path>       File or directory to process [Default: current directory]\n"
    "  /help        Displays this help screen\n"
    "  /noheader    Does not process header files\n"
    "  /subdir      Processes files in sub-directories\n"
    "  /verbose     Enables extended display mode\n"
    "\n";

// What the help of "--help" lists after the options of our own: the words
// of the long forms alone.
struct CHelpLine {
  const char* longForm;
  // Empty when the option has no such form; the column is then filled with blanks.
  const char* slashForm;
  const char* help;
};

// ParseCommandLine compares these two words itself, whole and in exact case, so neither has an
// entry in kOwnOptions.
constexpr CHelpLine kLongFormsOnly[] = {
    {"--version", "", "Writes the version and ends"},
    {"--", "", "Ends the options; paths follow"},
};

constexpr char kOptionsOfOurOwnHeading[] =
    "More options (each one also in a long form, as --subdirs or --display=verbose;\n"
    "a long form takes its value after \"=\" or as the next argument). Several paths\n"
    "are counted as one run.\n"
    "\n";

}  // namespace

// Finds the executable's path, then the size of its version resource, then the resource and the
// fixed block inside it. A step that fails gives an empty string.
std::string GetVersionString() {
  auto module = std::make_unique<char[]>(platform::MAX_PATH);
  std::uint32_t length = platform::GetModuleFileNameA(nullptr, module.get(), platform::MAX_PATH);
  // A path that filled the whole buffer may have been cut.
  if (length == 0 || length >= platform::MAX_PATH) return "";
  std::uint32_t unused = 0;
  std::uint32_t size = platform::GetFileVersionInfoSizeA(module.get(), &unused);
  if (size == 0) return "";
  std::vector<unsigned char> block(size);
  if (!platform::GetFileVersionInfoA(module.get(), 0, size, block.data())) return "";
  void* value = nullptr;
  std::uint32_t valueLength = 0;
  if (!platform::VerQueryValueA(block.data(), "\\", &value, &valueLength)) return "";
  platform::VS_FIXEDFILEINFO info;
  // Copied rather than read through a cast, so the position of the value in the byte buffer need
  // not suit the struct's alignment.
  std::memcpy(&info, value, sizeof info);
  // Each 32-bit word packs two 16-bit numbers, the high half first: 0x00010003 and 0x000B0002 give
  // "Version 1.03 (build 11.2)".
  std::string text = StringFormat("Version %u.%02u (build %u.%u)", info.dwFileVersionMS >> 16,
                                  info.dwFileVersionMS & 0xFFFF, info.dwFileVersionLS >> 16,
                                  info.dwFileVersionLS & 0xFFFF);
  if (info.dwFileFlags & platform::VS_FF_PRERELEASE) text += " [BETA]";
  return text;
}

void CConsole::PrintBanner() { Print(kBannerFormat, GetVersionString().c_str()); }

void CConsole::PrintHelp() {
  PrintBanner();
  // Passed as an argument, not as the format, so a percent sign in the text would print as it
  // stands.
  Print("%s", kSyntaxText);
}

void CConsole::PrintOptionsOfOurOwn() {
  std::vector<CHelpLine> lines;
  for (const COwnOption& option : kOwnOptions)
    lines.push_back({option.longForm, option.slashForm, option.help});
  // Appended before the widths are measured, so that these rows line up with the others.
  lines.insert(lines.end(), std::begin(kLongFormsOnly), std::end(kLongFormsOnly));
  // Each column is as wide as its widest entry, and two blanks apart.
  std::size_t longWidth = 0;
  std::size_t slashWidth = 0;
  // With the present tables the widths come to 17 and 16, so the help column starts after 2 + 17 +
  // 2 + 16 + 2 = 39 characters.
  for (const CHelpLine& line : lines) {
    longWidth = std::max(longWidth, std::strlen(line.longForm));
    slashWidth = std::max(slashWidth, std::strlen(line.slashForm));
  }
  std::string text = kOptionsOfOurOwnHeading;
  for (const CHelpLine& line : lines)
    text += StringFormat("  %-*s  %-*s  %s\n", static_cast<int>(longWidth), line.longForm,
                         static_cast<int>(slashWidth), line.slashForm, line.help);
  text += "\n";
  PrintText(text.c_str());
}

// Uses the version text compiled in, so unlike the banner it does not depend on reading the
// resource.
void CConsole::PrintVersion() { Print("quorrel %s\n", QUORREL_VERSION_TEXT); }
