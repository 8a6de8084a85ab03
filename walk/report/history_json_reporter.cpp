// Shows a history as one JSON document, written commit by commit.
#include "app/console.h"
#include "walk/report/document_name.h"
#include "walk/report/file_error.h"
#include "walk/report/history_reporter.h"
#include "walk/report/json_document.h"

namespace {

class CHistoryJsonReporter : public CHistoryReporter {
 public:
  void HistoryStarted(const std::string& path, const std::string& range, std::size_t) override {
    d_.writer.StartObject();
    d_.Member("version", QUORREL_VERSION_TEXT);
    d_.Path(path);
    d_.Member("range", MakeDocumentName(range).text);
    d_.Key("commits");
    d_.writer.StartArray();
  }

  void CommitCounted(const CCommitRecord& record) override {
    d_.writer.StartObject();
    d_.Member("commit", record.id);
    d_.Member("time", FormatCommitTime(record.time));
    d_.Key("summary");
    d_.CountedStats(record.totals.summary);
    d_.Key("languages");
    d_.writer.StartObject();
    const CLanguageList& names = g_console.RunLanguages();
    for (std::size_t language = 0; language < record.totals.languages.size(); ++language) {
      if (record.totals.languages[language].files == 0) continue;
      d_.Key(names.Name(static_cast<SourceLanguage>(language)));
      d_.CountedStats(record.totals.languages[language]);
    }
    d_.writer.EndObject();
    d_.writer.EndObject();
    // A reader following the run sees each commit as it is counted.
    d_.out.Flush();
  }

  void FileFailed(const std::string& path, const std::string& message) override {
    PrintFileError(path, message);
  }

  // An interrupted run still closes the document, so that it holds the
  // commits counted before, and says that the range goes on.
  void HistoryFinished(std::size_t, bool interrupted) override {
    d_.writer.EndArray();
    if (interrupted) {
      d_.Key("interrupted");
      d_.writer.Bool(true);
    }
    d_.writer.EndObject();
    d_.out.Put('\n');
    d_.out.Flush();
  }

 private:
  CJsonDocument d_;
};

}  // namespace

std::unique_ptr<CHistoryReporter> MakeHistoryJsonReporter() {
  return std::make_unique<CHistoryJsonReporter>();
}
