// Shows a history as CSV (RFC 4180): one row per commit, each written whole
// as soon as its commit is counted.
#include "walk/report/file_error.h"
#include "walk/report/history_reporter.h"
#include "walk/report/output_buffer.h"
#include "walk/report/stat_fields.h"

namespace {

constexpr char kRecordEnd[] = "\r\n";

class CHistoryCsvReporter : public CHistoryReporter {
 public:
  void HistoryStarted(const std::string&, const std::string&, std::size_t) override {
    std::string header = "commit,time,files";
    for (const CStatField& field : kStatFields) header += std::string(",") + field.name;
    out_.Append(header + kRecordEnd);
    out_.Flush();
  }

  void CommitCounted(const CCommitRecord& record) override {
    const CLineStats& summary = record.totals.summary;
    std::string row =
        record.id + "," + FormatCommitTime(record.time) + "," + std::to_string(summary.files);
    for (const CStatField& field : kStatFields) row += "," + std::to_string(field.value(summary));
    out_.Append(row + kRecordEnd);
    // A reader following the run sees each commit as it is counted.
    out_.Flush();
  }

  void FileFailed(const std::string& path, const std::string& message) override {
    PrintFileError(path, message);
  }

  void HistoryFinished(std::size_t, bool) override { out_.Flush(); }

 private:
  COutputBuffer out_;
};

}  // namespace

std::unique_ptr<CHistoryReporter> MakeHistoryCsvReporter() {
  return std::make_unique<CHistoryCsvReporter>();
}
