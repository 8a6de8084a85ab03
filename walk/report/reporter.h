// The events of a run, as the walk produces them in walk order, and the
// interface through which a run is shown: the walk never formats output.
#pragma once

#include <string>
#include <vector>

#include "engine/languages.h"
#include "engine/line_stats.h"

// The totals of a whole run: everything, and each language of the run's
// list (g_console.RunLanguages()), by SourceLanguage; `files` holds the
// number of files counted in each.
struct CRunTotals {
  CLineStats summary;
  std::vector<CLineStats> languages;
};

// Receives the events of one run, one at a time and in walk order: a run
// started, then for each path walked the path started, and for each
// directory (or the one file) with a heading below it: the directory
// started, its files counted or failed, the directory finished; then the
// run finished.
//
// Threading: the events of the files and directories come from whichever
// thread finishes the file that everything waits for (a counting thread or
// the walk's own), so a reporter must not rely on the thread it is called
// on (no thread-local state, no thread affinity of its output). They never
// overlap: each call returns before the next begins, and the pipeline's
// hand-over between threads orders a call's writes before the next call's
// reads, so a reporter needs no lock of its own. RunStarted and RunFinished
// are called on the walk's thread. A reporter that throws ends the run: the
// error reaches ProcessPath's caller and no event follows.
class CReporter {
 public:
  virtual ~CReporter() = default;

  // Starts the run over `path`, the file or directory as processed (the
  // first of them, where several are walked).
  virtual void RunStarted(const std::string& path) = 0;
  // Starts the walk of one path: `path` as processed, which the paths of the
  // events up to the next one begin with, and `typed`, as given on the
  // command line ("" where none was).
  virtual void PathStarted(const std::string& /*path*/, const std::string& /*typed*/) {}
  // Starts the directory headed `path` (for a file path: that file).
  virtual void DirectoryStarted(const std::string& path) = 0;
  // Takes one counted file: opened as `path`, listed as `name`.
  virtual void FileCounted(const std::string& path, const std::string& name,
                           SourceLanguage language, const CLineStats& stats) = 0;
  // Takes a file, or an entry, of the current directory that could not be
  // counted: `path` as far as it goes, and `message`, why.
  virtual void FileFailed(const std::string& path, const std::string& message) = 0;
  // Takes a sub-directory of the current directory that cannot be listed:
  // `path`, and `message`, why. Its part of the tree is not shown; the text
  // passes over it without a word, as a listing that fails prints nothing.
  virtual void DirectoryUnlisted(const std::string& path, const std::string& message) {
    (void)path, (void)message;
  }
  // Takes a file of the current directory that /type passes over as not
  // text: opened as `path`, listed as `name`.
  virtual void FileSkipped(const std::string& /*path*/, const std::string& /*name*/) {}
  // Ends the current directory; `totals` are of its own files, their number
  // in `files`.
  virtual void DirectoryFinished(const CLineStats& totals) = 0;
  // Ends the run.
  virtual void RunFinished(const CRunTotals& totals) = 0;
};
