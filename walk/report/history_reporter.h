// The events of a /history run, one record per commit in commit order, and
// the interface through which such a run is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "walk/report/reporter.h"

// One commit as a record shows it.
struct CCommitRecord {
  const std::string& id;  // the object id in hexadecimal
  std::int64_t time;      // the committer's time, seconds since 1970 UTC
  const CRunTotals& totals;
  // How far the run is: this commit's number of `commits` (from 1), and the
  // distinct files read so far.
  std::size_t number;
  std::size_t commits;
  std::size_t filesRead;
};

class CHistoryReporter {
 public:
  virtual ~CHistoryReporter() = default;

  // Starts the history of `path` (as processed) over `range` (as given, or
  // "HEAD"), of `commits` commits.
  virtual void HistoryStarted(const std::string& path, const std::string& range,
                              std::size_t commits) = 0;
  // Takes the totals of the next commit, oldest first.
  virtual void CommitCounted(const CCommitRecord& record) = 0;
  // Takes a file, or an entry, that could not be counted, once, with the
  // first commit that holds it (before that commit's record).
  virtual void FileFailed(const std::string& path, const std::string& message) = 0;
  // Ends the history after `counted` commits; `interrupted` when the run
  // was stopped before the range's end.
  virtual void HistoryFinished(std::size_t counted, bool interrupted) = 0;
};

// Returns `time` as "YYYY-MM-DD" (UTC).
std::string FormatCommitDate(std::int64_t time);
// Returns `time` as ISO 8601 in UTC: "YYYY-MM-DDTHH:MM:SSZ".
std::string FormatCommitTime(std::int64_t time);

// The reporters of the three formats, and the progress line that a
// terminal on standard error shows in front of a document.
std::unique_ptr<CHistoryReporter> MakeHistoryTextReporter();
std::unique_ptr<CHistoryReporter> MakeHistoryJsonReporter();
std::unique_ptr<CHistoryReporter> MakeHistoryCsvReporter();
std::unique_ptr<CHistoryReporter> MakeHistoryProgressReporter(CHistoryReporter& inner);
