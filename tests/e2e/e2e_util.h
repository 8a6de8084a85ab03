// Expected texts shared by the end-to-end tests.
#pragma once

#include <string>

inline const std::string kBanner =
    "Quorrel - Version 1.03 (build 11.2)\n"
    "Counts code and comment lines in C/C++/C#, Java and PHP source files.\n"
    "Copyright (c) 2026 The Quorrel developers.\n"
    "\n";

inline const std::string kSyntax =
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

// What "--help" writes after the syntax text: the options of our own.
inline const std::string kOptionsOfOurOwn =
    "More options (each one also in a long form, as --subdirs or --display=verbose;\n"
    "a long form takes its value after \"=\" or as the next argument). Several paths\n"
    "are counted as one run.\n"
    "\n"
    "  --format=FORMAT    /format:FORMAT    Text, a JSON or CSV document, or HTML\n"
    "  --languages        /languages        Adds a table of the languages\n"
    "  --exclude=PATTERN  /exclude:PATTERN  Leaves out what a pattern matches\n"
    "  --git[=REVISION]   /git[:REVISION]   Counts git's index, a revision, or A..B\n"
    "  --history[=RANGE]  /history[:RANGE]  Counts every commit of a range\n"
    "  --type=LANGUAGES   /type:LANGUAGES   Counts these languages, all, or list\n"
    "  --version                            Writes the version and ends\n"
    "  --                                   Ends the options; paths follow\n"
    "\n";

// The exit status of a run whose path does not exist: -1, which reaches a
// Windows caller whole and a POSIX one as 255.
#if defined(_WIN32)
inline constexpr int kMissingPathStatus = -1;
#else
inline constexpr int kMissingPathStatus = 255;
#endif
// A usage error ends the run with the same -1.
inline constexpr int kUsageErrorStatus = kMissingPathStatus;

// Returns the summary block and closing lines of a run that counted nothing.
inline std::string EmptySummary() {
  return "Global Summary (0 bytes, actual: 0 bytes)\n"
         "-----------------------------------------------\n"
         "  Number of lines of code:        0\n"
         "  Number of directive lines:      0\n"
         "  Number of empty lines:          0\n"
         "  Number of comment lines:        0\n"
         "  Number of empty comment lines:  0\n"
         "  -------------------------------------------\n"
         "  Total number of lines:          0\n"
         "-----------------------------------------------\n"
         "\n"
         "0 file(s) processed.\n\nDone.\n";
}
