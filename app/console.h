// The application object: the settings of the run and every console output.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// The option flags, combined in `flags`.
inline constexpr std::uint32_t OPT_HELP = 1;
inline constexpr std::uint32_t OPT_NOHEADER = 2;
inline constexpr std::uint32_t OPT_SUBDIRS = 4;
inline constexpr std::uint32_t OPT_DISPLAY = 8;
inline constexpr std::uint32_t OPT_VERBOSE = 16;
inline constexpr std::uint32_t OPT_GIT = 256;

// The display levels: a message is shown when `displayLevel` is at least its level.
inline constexpr std::uint32_t DISPLAY_NORMAL = 1;
inline constexpr std::uint32_t DISPLAY_VERBOSE = 2;

// The settings of the run and every console output; one instance, g_console.
class CConsole {
 public:
  CConsole() = default;
  virtual ~CConsole() = default;

  // Reads the options and the path; false when the path does not exist,
  // after the help text has been printed.
  bool ParseCommandLine(int argc, const char* const* argv);
  // Applies one option word (without its "/" or "-"); true when it matched.
  bool ParseOption(const char* word);
  // Sets the display level from the value of the display option.
  void ParseDisplayMode(const std::string& value);
  // Resolves `path` against the current directory; false when it does not exist.
  bool ValidatePath();

  // Writes a printf-style message to standard output at level 1.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes a printf-style message to standard output when `level` is shown.
  void PrintLevel(std::uint32_t level, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  // Writes a printf-style message to standard error, framed by line feeds.
  void PrintError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes `text` to standard output literally.
  void PrintText(const char* text);

  // Writes the four banner lines.
  void PrintBanner();
  // Writes the banner and the syntax text.
  void PrintHelp();

  std::string path;
  std::uint32_t displayLevel = DISPLAY_NORMAL;
  std::uint32_t flags = 0;
  // The value of the last /git option: a revision, or empty for the index.
  std::string gitRevision;

 private:
  // Formats and writes a message of `level` unless the display level hides it.
  void PrintV(std::uint32_t level, bool toError, const char* format, va_list args);
  // Converts `text` and writes it to standard output or standard error.
  void Write(bool toError, std::string text);
};

// The one application object of the process.
extern CConsole g_console;

// Runs the program once; returns the exit status (0, or -1 for a missing path).
int QuorrelMain(int argc, const char* const* argv);

// Returns "Version 1.03 (build 11.2)" from the executable's version resource,
// or "" when it cannot be read.
std::string GetVersionString();
