// Shows a change as text for a person: banner, the range, headings, a dot or
// a change block per file, and the Global Summary of the change.
#pragma once

#include "walk/report/change_reporter.h"

// Writes the text through the output channel of g_console, each piece as
// soon as its event arrives.
class CChangeTextReporter : public CChangeReporter {
 public:
  void RunStarted(const std::string& path, const std::string& range) override;
  void DirectoryStarted(const std::string& path) override;
  void FileChanged(const CFileChange& change) override;
  void FileFailed(const std::string& path, const std::string& message) override;
  void DirectoryFinished(const CChangeCounts& totals) override;
  void RunFinished(const CChangeTotals& totals) override;
};
