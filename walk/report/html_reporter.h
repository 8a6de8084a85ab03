// Shows a run as one HTML page on standard output, for a person to open in
// a browser: drawn once the walk is done, from totals kept per directory.
#pragma once

#include <string>

#include "walk/report/directory_tree.h"
#include "walk/report/html_page.h"
#include "walk/report/reporter.h"

// Keeps the totals of every directory and the largest files while the walk
// goes, and writes the page when the run finishes. File errors go to
// standard error, as in text.
class CHtmlReporter : public CReporter {
 public:
  explicit CHtmlReporter(CHtmlPageInfo info);

  void RunStarted(const std::string& path) override { path_ = path; }
  void DirectoryStarted(const std::string& path) override { tree_.DirectoryStarted(path); }
  void FileCounted(const std::string& path, const std::string& name, SourceLanguage language,
                   const CLineStats& stats) override;
  void FileFailed(const std::string& path, const std::string& message) override;
  void DirectoryFinished(const CLineStats& /*totals*/) override {}
  void RunFinished(const CRunTotals& totals) override;

 private:
  CHtmlPageInfo info_;
  std::string path_;
  CDirectoryTree tree_;
};
