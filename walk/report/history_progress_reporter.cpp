// The progress line of a history run that writes a document: commits
// counted of the range, and the distinct files read.
#include <chrono>
#include <cinttypes>

#include "platform/platform.h"
#include "util/string_format.h"
#include "walk/report/history_reporter.h"

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

class CHistoryProgressReporter : public CHistoryReporter {
 public:
  explicit CHistoryProgressReporter(CHistoryReporter& inner) : inner_(inner) {}

  void HistoryStarted(const std::string& path, const std::string& range,
                      std::size_t commits) override {
    inner_.HistoryStarted(path, range, commits);
  }

  void CommitCounted(const CCommitRecord& record) override {
    inner_.CommitCounted(record);
    // The first commit draws the line at once, and the last one too.
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - lastDrawn_ < kRedrawInterval && record.number != record.commits) return;
    drawn_ = true;
    lastDrawn_ = now;
    Draw(StringFormat("quorrel: %" PRId64 " of %" PRId64 " commits, %" PRId64 " files read",
                      static_cast<std::int64_t>(record.number),
                      static_cast<std::int64_t>(record.commits),
                      static_cast<std::int64_t>(record.filesRead)));
  }

  void FileFailed(const std::string& path, const std::string& message) override {
    Erase();
    inner_.FileFailed(path, message);
  }

  void HistoryFinished(std::size_t counted, bool interrupted) override {
    Erase();
    inner_.HistoryFinished(counted, interrupted);
  }

 private:
  void Draw(const std::string& line) {
    // The new line covers the old one, and blanks what is left of it.
    std::string text = "\r" + line;
    if (line.size() < shown_) text += std::string(shown_ - line.size(), ' ');
    shown_ = line.size();
    platform::WriteStderr(text.data(), text.size());
  }
  void Erase() {
    if (shown_ == 0) return;
    const std::string text = "\r" + std::string(shown_, ' ') + "\r";
    platform::WriteStderr(text.data(), text.size());
    shown_ = 0;
  }

  CHistoryReporter& inner_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
  std::size_t shown_ = 0;
};

}  // namespace

std::unique_ptr<CHistoryReporter> MakeHistoryProgressReporter(CHistoryReporter& inner) {
  return std::make_unique<CHistoryProgressReporter>(inner);
}
