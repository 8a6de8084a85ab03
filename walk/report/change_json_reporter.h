// Shows a change as one JSON document (RFC 8259, UTF-8) on standard output,
// in the layout of the counting run's document.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "walk/report/change_reporter.h"

// Writes the change document of man/quorrel.schema.json: the version, the
// path and the range, one object per directory with changes, with each
// changed file's status and lines added and removed by class, the sums per
// directory, per language and for the whole change. File errors also go to
// standard error, as in text.
class CChangeJsonReporter : public CChangeReporter {
 public:
  CChangeJsonReporter();
  ~CChangeJsonReporter() override;

  void RunStarted(const std::string& path, const std::string& range) override;
  void DirectoryStarted(const std::string& path) override;
  void FileChanged(const CFileChange& change) override;
  void FileFailed(const std::string& path, const std::string& message) override;
  void DirectoryFinished(const CChangeCounts& totals) override;
  void RunFinished(const CChangeTotals& totals) override;

 private:
  struct CDocument;  // the writer and its buffer, kept out of this header
  struct CError {
    std::string path;
    std::string message;
  };

  std::unique_ptr<CDocument> document_;
  // The current directory's errors: its object lists them after its files.
  std::vector<CError> errors_;
};
