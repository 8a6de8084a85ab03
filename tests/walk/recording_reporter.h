// A reporter that writes each event of a run down as a line of text, for
// tests of the walk: the events, their order and their numbers at a glance.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "walk/report/reporter.h"

class CRecordingReporter : public CReporter {
 public:
  // The events so far, one a line: "run PATH", "dir PATH", "file PATH NAME
  // LANGUAGE LINES", "failed PATH: MESSAGE", "end FILES LINES", "finish
  // FILES LINES". Paths are shown with '/' whatever the platform joined them
  // with.
  std::vector<std::string> events;

  // Whether two events were ever handed over at the same time: a reporter
  // is called one event at a time, from whichever thread.
  bool overlapped = false;

  void RunStarted(const std::string& path) override { Record("run " + Slashed(path)); }
  void DirectoryStarted(const std::string& path) override { Record("dir " + Slashed(path)); }
  void FileCounted(const std::string& path, const std::string& name, SourceLanguage language,
                   const CLineStats& stats) override {
    Record("file " + Slashed(path) + " " + name + " " + kLanguageNames[language] + " " +
           std::to_string(stats.lines));
  }
  void FileFailed(const std::string& path, const std::string& message) override {
    Record("failed " + Slashed(path) + ": " + message);
  }
  void DirectoryFinished(const CLineStats& totals) override {
    Record("end " + std::to_string(totals.files) + " " + std::to_string(totals.lines));
  }
  void RunFinished(const CRunTotals& totals) override {
    Record("finish " + std::to_string(totals.summary.files) + " " +
           std::to_string(totals.summary.lines));
  }

 private:
  static std::string Slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }
  void Record(std::string event) {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
      overlapped = true;
      lock.lock();
    }
    events.push_back(std::move(event));
  }

  std::mutex mutex_;
};
