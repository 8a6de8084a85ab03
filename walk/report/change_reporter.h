// The events of a change run (/git:A..B), as the walk produces them in walk
// order, and the interface through which the change is shown.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/languages.h"
#include "engine/line_stats.h"
#include "walk/report/stat_fields.h"

// What happened to a file: it is only in the tree after the change, only in
// the tree before it, or in both with other bytes.
enum class ChangeStatus { kAdded, kRemoved, kModified };

// The words the reports use for a status, by ChangeStatus.
inline constexpr const char* kChangeStatusNames[] = {"added", "removed", "modified"};

// The lines a change added and removed, by class, in the fields of a
// statistics record (`lines` and the four classes, directives among the code
// lines; the sizes and `files` stay 0), and the files it touched.
struct CChangeCounts {
  CLineStats added;    // by the class each line has after the change
  CLineStats removed;  // by the class each line had before it
  std::int64_t filesAdded = 0;
  std::int64_t filesRemoved = 0;
  std::int64_t filesModified = 0;

  std::int64_t files() const { return filesAdded + filesRemoved + filesModified; }
  bool operator==(const CChangeCounts&) const = default;
};

// Adds the lines of `part` and its files into `total`.
inline void AddChange(CChangeCounts& total, const CChangeCounts& part) {
  AddStats(total.added, part.added);
  AddStats(total.removed, part.removed);
  total.filesAdded += part.filesAdded;
  total.filesRemoved += part.filesRemoved;
  total.filesModified += part.filesModified;
}

// The fields a change reports for its added and for its removed lines:
// those of a statistics block from "lines" on.
inline constexpr std::span<const CStatField> kChangeFields{std::begin(kStatFields) + 2,
                                                           std::end(kStatFields)};

// One changed file.
struct CFileChange {
  std::string path;  // as the walk names it, below the path of the run
  std::string name;  // as listed
  SourceLanguage language = LANGUAGE_NONE;
  ChangeStatus status = ChangeStatus::kModified;
  // The line diff took the file as binary, as git does with a NUL among
  // its first 8000 bytes: no lines are counted, as git counts none.
  bool binary = false;
  CChangeCounts counts;  // its lines, and 1 in the field of its status
};

// The totals of a whole change: everything, and each language of the run's
// list (g_console.RunLanguages()), by SourceLanguage.
struct CChangeTotals {
  CChangeCounts summary;
  std::vector<CChangeCounts> languages;
};

// Receives the events of one change run, in walk order: the run started,
// then for each directory with a changed file (or a failure): the directory
// started, its changed files and failures, the directory finished; then the
// run finished.
class CChangeReporter {
 public:
  virtual ~CChangeReporter() = default;

  // Starts the run over `path`, as processed, and the range as given.
  virtual void RunStarted(const std::string& path, const std::string& range) = 0;
  // Gives the path as typed on the command line ("" where none was), which
  // the documents' paths begin with in place of `path` as processed.
  virtual void PathStarted(const std::string& /*path*/, const std::string& /*typed*/) {}
  // Starts the directory headed `path` (for a file path: that file).
  virtual void DirectoryStarted(const std::string& path) = 0;
  // Takes one changed file.
  virtual void FileChanged(const CFileChange& change) = 0;
  // Takes a file, or an entry, that could not be read: `path` as far as it
  // goes, and `message`, why.
  virtual void FileFailed(const std::string& path, const std::string& message) = 0;
  // Ends the current directory; `totals` are of its own changed files.
  virtual void DirectoryFinished(const CChangeCounts& totals) = 0;
  // Ends the run.
  virtual void RunFinished(const CChangeTotals& totals) = 0;
};
