// The application object: the settings of the run and every console output.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/languages.h"

class CExcludeList;

// The option flags, combined in `flags`.
inline constexpr std::uint32_t OPT_HELP = 1;
inline constexpr std::uint32_t OPT_NOHEADER = 2;
inline constexpr std::uint32_t OPT_SUBDIRS = 4;
inline constexpr std::uint32_t OPT_DISPLAY = 8;
inline constexpr std::uint32_t OPT_VERBOSE = 16;
inline constexpr std::uint32_t OPT_FORMAT = 32;
inline constexpr std::uint32_t OPT_LANGUAGES = 64;
inline constexpr std::uint32_t OPT_EXCLUDE = 128;
inline constexpr std::uint32_t OPT_GIT = 256;
inline constexpr std::uint32_t OPT_HISTORY = 512;
inline constexpr std::uint32_t OPT_TYPE = 1024;

// The display levels: a message is shown when `displayLevel` is at least its level.
inline constexpr std::uint32_t DISPLAY_NORMAL = 1;
inline constexpr std::uint32_t DISPLAY_VERBOSE = 2;

// The output formats: text for a person, a document for a program, or a
// page for a person's browser.
inline constexpr std::uint32_t FORMAT_TEXT = 0;
inline constexpr std::uint32_t FORMAT_JSON = 1;
inline constexpr std::uint32_t FORMAT_CSV = 2;
inline constexpr std::uint32_t FORMAT_HTML = 3;

// One path of the command line.
struct CPathArgument {
  std::string typed;  // as given ("" for none: the current directory)
  std::string path;   // joined to the current directory, once checked
  bool exists = false;
};

// The settings of the run and every console output; one instance, g_console.
class CConsole {
 public:
  CConsole() = default;
  virtual ~CConsole() = default;

  // Reads the options and the paths, and resolves each path against the
  // current directory. Writes nothing and changes nothing outside this
  // object: the run sequence opens a repository for /git in between, and
  // its failure is a usage error too. True when the run goes on: to count,
  // or to print the help, or the version when `versionRequested` is set
  // (then the paths are not looked at). False when it ends with status -1:
  // a usage error was recorded, or a path does not exist.
  bool ParseCommandLine(int argc, const char* const* argv);
  // Writes what the command line has to say, once the run sequence has
  // recorded its own usage errors, and returns whether the run goes on, as
  // ParseCommandLine does. A usage error is the only output (UsageError);
  // otherwise every word that begins with "/" or "-" and is neither an
  // option nor a path is named on standard error, then each path that does
  // not exist, in order, and the help text once. With `versionRequested`
  // nothing is written.
  bool ReportCommandLine();
  // Applies one option word (without its "/" or "-"); true when it matched.
  bool ParseOption(const char* word);
  // Applies a "--WORD" or "--WORD=VALUE" argument as the option word
  // "WORD:VALUE" of the same table; true when it matched. Stricter than the
  // "/" form: a value on a flag, an unknown display mode and a missing value
  // are usage errors. An option whose value is required takes `next` (the
  // next argument, or null) when it has none of its own, and then sets
  // `*tookNext`.
  bool ParseLongOption(const char* argument, const char* next, bool* tookNext);
  // Sets the display level from the value of the display option.
  void ParseDisplayMode(const std::string& value);
  // Sets the output format from the value of the format option; a value
  // that names no format is a usage error.
  void ParseFormat(const std::string& value);
  // Adds the pattern, or the patterns of the file "@FILE", of one /exclude;
  // a value it cannot use is a usage error.
  void ParseExclude(const std::string& value);
  // Adds the languages of one /type value ("all", "list", or names and
  // extensions separated by commas); a value it cannot use is a usage error.
  void ParseType(const std::string& value);
  // Makes the run's list of languages from those /type named.
  void SelectNamedTypes();
  // Writes the table of known languages, in the format of the run.
  void PrintLanguageTable();
  // Resolves `path` against the current directory; false when it does not
  // exist. (ParseCommandLine calls it for each path, and clears OPT_SUBDIRS
  // when none of them is a directory.)
  bool ValidatePath();

  // Writes a printf-style message to standard output at level 1. Here and in
  // PrintLevel and PrintText, a standard output that takes no more raises
  // COutputError (util/output_error.h), which ends the run.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes a printf-style message to standard output when `level` is shown.
  void PrintLevel(std::uint32_t level, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  // Writes a printf-style message to standard error, framed by line feeds.
  void PrintError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes `text` to standard output literally.
  void PrintText(const char* text);
  // Writes "quorrel: ", the printf-style message and a line feed to standard
  // error: the program's own word about its command line.
  void PrintNotice(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Records a usage error: a command line the program will not run as given
  // (an unknown long option, a value that an option of ours cannot use, a
  // repository that cannot be opened). The printf-style message names what
  // was given and what is accepted. ReportCommandLine then writes it, as
  // PrintNotice does, as the only output of the run (no help, no
  // dropped-word lines, nothing on standard output) and returns false, so
  // the run ends with status -1, which a POSIX shell sees as 255. Only the
  // first usage error of a command line is kept, and "--version" still wins
  // over it. Options call it while the command line is read, ValidatePath
  // included, and the run sequence before ReportCommandLine.
  void UsageError(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Returns the languages the run counts, in the order reports list them.
  const CLanguageList& RunLanguages() const {
    return languageList ? *languageList : CLanguageList::Default();
  }

  // Writes the four banner lines.
  void PrintBanner();
  // Writes the banner and the syntax text.
  void PrintHelp();
  // Writes what follows the syntax text in the help of "--help": a line for
  // each option of our own, "--version" and "--".
  void PrintOptionsOfOurOwn();
  // Writes "quorrel 1.3.11.2", the version the program was built as, and a
  // line feed.
  void PrintVersion();

  // The first path as processed (the current directory when none was given).
  std::string path;
  // Every path of the command line, in order; one, "" as typed, when none
  // was given.
  std::vector<CPathArgument> paths;
  std::uint32_t displayLevel = DISPLAY_NORMAL;
  std::uint32_t flags = 0;
  std::uint32_t format = FORMAT_TEXT;
  // What the walk leaves out: the /exclude patterns; null without any.
  std::shared_ptr<CExcludeList> excludes;
  // The value of the last /git option: a revision, a range of two commits,
  // or empty for the index.
  std::string gitRevision;
  // The value of the last /history option: the range of commits, or empty
  // for HEAD.
  std::string historyRange;
  // The languages the run counts, when /type chose them; null: the default
  // list.
  std::shared_ptr<const CLanguageList> languageList;
  // Set by /type:list: the run prints the table of languages and ends with 0.
  bool languageTableRequested = false;
  // Set by "--version": the run prints the version alone and ends with 0.
  bool versionRequested = false;
  // Set by the long form of help: the help goes on to the options of our own.
  bool helpOfOurOwn = false;

 private:
  // Does what the option of `flag` does with `value`.
  void ApplyOption(std::uint32_t flag, const std::string& value);

  // Where a message goes, and how it is framed there.
  enum class Channel {
    kOutput,  // standard output, as it is
    kError,   // standard error, between line feeds
    kNotice,  // standard error, as a line of its own after "quorrel: "
  };

  // Formats and writes a message of `level` unless the display level hides it.
  void PrintV(std::uint32_t level, Channel channel, const char* format, va_list args);
  // Frames and converts `text` and writes it to its channel.
  void Write(Channel channel, std::string text);

  // The first usage error of the command line.
  std::optional<std::string> usageError_;
  // What ReportCommandLine names, besides the paths that do not exist: the
  // words dropped, in argument order.
  std::vector<std::string> dropped_;
  // The languages /type named, by their place in the table.
  std::vector<bool> typesNamed_;
};

// The one application object of the process.
extern CConsole g_console;

// Runs the program once; returns the exit status (0, or -1 for a missing path
// or a usage error).
int QuorrelMain(int argc, const char* const* argv);

// Returns "Version 1.03 (build 11.2)" from the executable's version resource,
// or "" when it cannot be read.
std::string GetVersionString();
