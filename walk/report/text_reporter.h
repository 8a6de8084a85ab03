// Shows a run as text for a person: banner, headings, a dot or a block per
// file, count lines and the Global Summary.
#pragma once

#include "walk/report/reporter.h"

// Writes the text output through the output channel of g_console, each
// piece as soon as its event arrives.
class CTextReporter : public CReporter {
 public:
  void RunStarted(const std::string& path) override;
  void DirectoryStarted(const std::string& path) override;
  void FileCounted(const std::string& path, const std::string& name, SourceLanguage language,
                   const CLineStats& stats) override;
  void FileFailed(const std::string& path, const std::string& message) override;
  void DirectoryFinished(const CLineStats& totals) override;
  void RunFinished(const CRunTotals& totals) override;
};
