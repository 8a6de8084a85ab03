// A one-line progress display on standard error, for a run whose standard
// output is a document that a person cannot watch grow.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "walk/report/reporter.h"

// Passes every event on to `inner` and keeps a line on standard error up to
// date with the directories, files and bytes so far: redrawn at most ten
// times a second, never wider than the terminal (a line that wraps could not
// be erased), erased before a file error is written, at the end, and when a
// run ends early. Standard output is never written.
class CProgressReporter : public CReporter {
 public:
  explicit CProgressReporter(CReporter& inner) : inner_(inner) {}
  ~CProgressReporter() override { Erase(); }

  void RunStarted(const std::string& path) override;
  void PathStarted(const std::string& path, const std::string& typed) override {
    inner_.PathStarted(path, typed);
  }
  void DirectoryStarted(const std::string& path) override;
  void FileCounted(const std::string& path, const std::string& name, SourceLanguage language,
                   const CLineStats& stats) override;
  void FileFailed(const std::string& path, const std::string& message) override;
  void FileSkipped(const std::string& path, const std::string& name) override {
    inner_.FileSkipped(path, name);
  }
  void DirectoryFinished(const CLineStats& totals) override;
  void RunFinished(const CRunTotals& totals) override;

 private:
  // Redraws the line when the last drawing is old enough.
  void Tick();
  // Blanks the columns the line took, and nothing else.
  void Erase();

  CReporter& inner_;
  std::int64_t directories_ = 0;
  std::int64_t files_ = 0;
  std::int64_t bytes_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
  std::size_t shown_ = 0;  // the length of the line on the screen
};

// Returns the progress line of `directories`, `files` and `bytes` so far,
// cut to fit `width` columns (0: the width is not known).
std::string FormatProgressLine(std::int64_t directories, std::int64_t files, std::int64_t bytes,
                               int width);
