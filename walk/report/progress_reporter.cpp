// The progress line of a run that writes a document.
#include "walk/report/progress_reporter.h"

#include <cinttypes>

#include "platform/platform.h"
#include "util/string_format.h"
#include "walk/report/stats_block.h"

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

void CProgressReporter::RunStarted(const std::string& path) { inner_.RunStarted(path); }

void CProgressReporter::DirectoryStarted(const std::string& path) {
  ++directories_;
  inner_.DirectoryStarted(path);
  Tick();
}

void CProgressReporter::FileCounted(const std::string& path, const std::string& name,
                                    SourceLanguage language, const CLineStats& stats) {
  ++files_;
  bytes_ += stats.bytes;
  inner_.FileCounted(path, name, language, stats);
  Tick();
}

void CProgressReporter::FileFailed(const std::string& path, const std::string& message) {
  Erase();
  inner_.FileFailed(path, message);
}

void CProgressReporter::DirectoryFinished(const CLineStats& totals) {
  inner_.DirectoryFinished(totals);
}

void CProgressReporter::RunFinished(const CRunTotals& totals) {
  Erase();
  inner_.RunFinished(totals);
}

std::string FormatProgressLine(std::int64_t directories, std::int64_t files, std::int64_t bytes,
                               int width) {
  std::string line = StringFormat("quorrel: %" PRId64 " %s, %" PRId64 " %s, %s", directories,
                                  directories == 1 ? "directory" : "directories", files,
                                  files == 1 ? "file" : "files", FormatSize(bytes).c_str());
  // The last column is left free: a terminal may wrap a line that fills it.
  // Without a width, what most terminals have.
  const std::size_t columns = static_cast<std::size_t>(width > 1 ? width - 1 : 79);
  if (line.size() > columns) line.resize(columns);
  return line;
}

// The first event draws the line at once, so a person sees the run start.
void CProgressReporter::Tick() {
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - lastDrawn_ < kRedrawInterval) return;
  drawn_ = true;
  lastDrawn_ = now;
  const std::string line =
      FormatProgressLine(directories_, files_, bytes_, platform::StderrTerminalWidth());
  // The new line covers the old one, and blanks what is left of it.
  std::string text = "\r" + line;
  if (line.size() < shown_) text += std::string(shown_ - line.size(), ' ');
  shown_ = line.size();
  platform::WriteStderr(text.data(), text.size());
}

void CProgressReporter::Erase() {
  if (shown_ == 0) return;
  const std::string text = "\r" + std::string(shown_, ' ') + "\r";
  platform::WriteStderr(text.data(), text.size());
  shown_ = 0;
}
