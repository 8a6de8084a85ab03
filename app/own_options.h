// The options added to the first five (help, noheader, subdirs, display,
// verbose): how each takes its value in the long form, and the line that
// "--help" writes for it.
#pragma once

#include <cstdint>

#include "app/console.h"

// How the long form of an option takes a value.
enum class LongFormValue {
  kNone,         // a flag: "--languages"; a value on it is a usage error
  kRequired,     // after "=" or as the next argument: "--format=json", "--format json"
  kAfterEquals,  // only after "=", as it may stand alone: "--git", "--git=HEAD"
};

struct COwnOption {
  std::uint32_t flag;
  LongFormValue value;
  const char* longForm;   // as the help shows it
  const char* slashForm;  // as the help shows it
  const char* help;       // what it does, in a line
  const char* accepts;    // what a missing value's usage error says is accepted
};

// One line each, in the order of kOptionTable: an option of our own is added
// here and in kOptionTable.
inline constexpr COwnOption kOwnOptions[] = {
    {OPT_FORMAT, LongFormValue::kRequired, "--format=FORMAT", "/format:FORMAT",
     "Text, a JSON or CSV document, or HTML", "text, json, csv or html"},
    {OPT_LANGUAGES, LongFormValue::kNone, "--languages", "/languages",
     "Adds a table of the languages", ""},
    {OPT_EXCLUDE, LongFormValue::kRequired, "--exclude=PATTERN", "/exclude:PATTERN",
     "Leaves out what a pattern matches", "a .gitignore pattern, or @FILE"},
    {OPT_GIT, LongFormValue::kAfterEquals, "--git[=REVISION]", "/git[:REVISION]",
     "Counts git's index, a revision, or A..B", ""},
    {OPT_HISTORY, LongFormValue::kAfterEquals, "--history[=RANGE]", "/history[:RANGE]",
     "Counts every commit of a range", ""},
    {OPT_TYPE, LongFormValue::kRequired, "--type=LANGUAGES", "/type:LANGUAGES",
     "Counts these languages, all, or list", "all, list, or names and extensions"},
};
