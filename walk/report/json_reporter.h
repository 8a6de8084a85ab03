// Shows a run as one JSON document (RFC 8259, UTF-8) on standard output,
// written as the walk goes: memory stays bounded however large the tree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "walk/report/document_name.h"
#include "walk/report/reporter.h"

// Writes the document of man/quorrel.schema.json: the run's version and
// path, one object per directory with its files, errors and totals, the
// totals per language and the summary. File errors also go to standard
// error, as in text.
class CJsonReporter : public CReporter {
 public:
  // What the document says of the run beyond the walk's events.
  struct CRunInfo {
    // Every path of the command line as processed, written as "paths" when
    // there are several.
    std::vector<std::string> paths;
    // With /git:REVISION: the revision as given, and the commit it names
    // ("" when it names a tree of no commit).
    std::string gitRevision;
    std::string gitCommit;
  };

  explicit CJsonReporter(CRunInfo info = {});
  ~CJsonReporter() override;

  void RunStarted(const std::string& path) override;
  void PathStarted(const std::string& path, const std::string& typed) override;
  void DirectoryStarted(const std::string& path) override;
  void FileCounted(const std::string& path, const std::string& name, SourceLanguage language,
                   const CLineStats& stats) override;
  void FileFailed(const std::string& path, const std::string& message) override;
  void DirectoryUnlisted(const std::string& path, const std::string& message) override;
  void FileSkipped(const std::string& path, const std::string& name) override;
  void DirectoryFinished(const CLineStats& totals) override;
  void RunFinished(const CRunTotals& totals) override;

 private:
  struct CDocument;  // the writer and its buffer, kept out of this header
  struct CError {
    std::string path;
    std::string message;
  };

  CRunInfo info_;
  std::unique_ptr<CDocument> document_;
  CDocumentRoot root_;  // of the path being walked
  // The current directory's errors: its object lists them after its files.
  std::vector<CError> errors_;
  // Its files /type passed over, by path and name; listed after the errors.
  std::vector<CError> skipped_;
};
