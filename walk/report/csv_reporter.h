// Shows a run as CSV (RFC 4180) on standard output: a header line, then one
// row per counted file in walk order.
#pragma once

#include <string>

#include "walk/report/document_name.h"
#include "walk/report/output_buffer.h"
#include "walk/report/reporter.h"

// Writes the rows as the files are counted; file errors go to standard
// error, as in text.
class CCsvReporter : public CReporter {
 public:
  void RunStarted(const std::string& path) override;
  void PathStarted(const std::string& path, const std::string& typed) override {
    root_ = {path, typed};
  }
  void DirectoryStarted(const std::string& /*path*/) override {}
  void FileCounted(const std::string& path, const std::string& name, SourceLanguage language,
                   const CLineStats& stats) override;
  void FileFailed(const std::string& path, const std::string& message) override;
  void DirectoryFinished(const CLineStats& /*totals*/) override {}
  void RunFinished(const CRunTotals& totals) override;

 private:
  COutputBuffer out_;
  CDocumentRoot root_;  // of the path being walked
};

// Returns `field` as one CSV field: quoted, with its quotes doubled, when it
// holds a comma, a quote, or a control byte (a CR or a line feed among them).
std::string QuoteCsvField(const std::string& field);
