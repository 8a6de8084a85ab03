// Shows a change as CSV (RFC 4180) on standard output: a header line, then
// one row per changed file in walk order.
#pragma once

#include <string>

#include "walk/report/change_reporter.h"
#include "walk/report/output_buffer.h"

// Writes the rows as the files are shown: path, status, language, then the
// lines added and the lines removed, by class. A binary file's line fields
// are empty, as git shows "-" for them. File errors go to standard error.
class CChangeCsvReporter : public CChangeReporter {
 public:
  void RunStarted(const std::string& path, const std::string& range) override;
  void DirectoryStarted(const std::string& /*path*/) override {}
  void FileChanged(const CFileChange& change) override;
  void FileFailed(const std::string& path, const std::string& message) override;
  void DirectoryFinished(const CChangeCounts& /*totals*/) override {}
  void RunFinished(const CChangeTotals& totals) override;

 private:
  COutputBuffer out_;
};
