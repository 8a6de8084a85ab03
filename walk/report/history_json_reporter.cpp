// Shows a history as one JSON document, written commit by commit through
// RapidJSON's streaming Writer.
#include <rapidjson/writer.h>

#include "app/console.h"
#include "util/base64.h"
#include "walk/report/document_name.h"
#include "walk/report/file_error.h"
#include "walk/report/history_reporter.h"
#include "walk/report/output_buffer.h"
#include "walk/report/stat_fields.h"

namespace {

class CHistoryJsonReporter : public CHistoryReporter {
 public:
  void HistoryStarted(const std::string& path, const std::string& range, std::size_t) override {
    writer_.StartObject();
    Member("version", QUORREL_VERSION_TEXT);
    const CDocumentName name = MakeDocumentName(path);
    Member("path", name.text);
    if (name.replaced) Member("pathBytes", EncodeBase64(path));
    Member("range", MakeDocumentName(range).text);
    writer_.Key("commits");
    writer_.StartArray();
  }

  void CommitCounted(const CCommitRecord& record) override {
    writer_.StartObject();
    Member("commit", record.id);
    Member("time", FormatCommitTime(record.time));
    writer_.Key("summary");
    CountedStats(record.totals.summary);
    writer_.Key("languages");
    writer_.StartObject();
    const CLanguageList& names = g_console.RunLanguages();
    for (std::size_t language = 0; language < record.totals.languages.size(); ++language) {
      if (record.totals.languages[language].files == 0) continue;
      writer_.Key(names.Name(static_cast<SourceLanguage>(language)));
      CountedStats(record.totals.languages[language]);
    }
    writer_.EndObject();
    writer_.EndObject();
    // A reader following the run sees each commit as it is counted.
    out_.Flush();
  }

  void FileFailed(const std::string& path, const std::string& message) override {
    PrintFileError(path, message);
  }

  // An interrupted run still closes the document, so that it holds the
  // commits counted before, and says that the range goes on.
  void HistoryFinished(std::size_t, bool interrupted) override {
    writer_.EndArray();
    if (interrupted) {
      writer_.Key("interrupted");
      writer_.Bool(true);
    }
    writer_.EndObject();
    out_.Put('\n');
    out_.Flush();
  }

 private:
  void Member(const char* key, const std::string& text) {
    writer_.Key(key);
    writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
  }
  void CountedStats(const CLineStats& stats) {
    writer_.StartObject();
    writer_.Key("files");
    writer_.Int64(stats.files);
    for (const CStatField& field : kStatFields) {
      writer_.Key(field.name);
      writer_.Int64(field.value(stats));
    }
    writer_.EndObject();
  }

  COutputBuffer out_;
  rapidjson::Writer<COutputBuffer> writer_{out_};
};

}  // namespace

std::unique_ptr<CHistoryReporter> MakeHistoryJsonReporter() {
  return std::make_unique<CHistoryJsonReporter>();
}
