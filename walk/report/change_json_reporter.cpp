// Shows a change as one JSON document, through RapidJSON's streaming Writer.
#include "walk/report/change_json_reporter.h"

#include "app/console.h"
#include "walk/report/document_name.h"
#include "walk/report/file_error.h"
#include "walk/report/json_document.h"

// Streams a change run into one JSON document as its events arrive, so the nesting of objects and
// arrays spans several methods. RunStarted leaves the root object and its "directories" array
// open, DirectoryStarted leaves a directory object and its "files" array open, and the two
// finishing methods close them in reverse. The events must therefore come in the order the
// reporter interface gives. Only failures are held back, until their directory ends.
struct CChangeJsonReporter::CDocument : CJsonDocument {
  // Writes "added" and "removed", each with the lines of every class.
  void Lines(const CChangeCounts& counts) {
    for (const auto& [key, stats] :
         {std::pair{"added", &counts.added}, {"removed", &counts.removed}}) {
      Key(key);
      writer.StartObject();
      for (const CStatField& field : kChangeFields) Member(field.name, field.value(*stats));
      writer.EndObject();
    }
  }
};

CChangeJsonReporter::CChangeJsonReporter() : document_(std::make_unique<CDocument>()) {}
// Defaulted here because unique_ptr needs the complete CDocument to delete it, and the header only
// declares that type.
CChangeJsonReporter::~CChangeJsonReporter() = default;

void CChangeJsonReporter::RunStarted(const std::string& path, const std::string& range) {
  CDocument& d = *document_;
  d.writer.StartObject();
  d.Member("version", QUORREL_VERSION_TEXT);
  d.Path(path);
  d.Member("range", MakeDocumentName(range).text);
  d.Key("directories");
  d.writer.StartArray();
}

void CChangeJsonReporter::DirectoryStarted(const std::string& path) {
  CDocument& d = *document_;
  d.writer.StartObject();
  d.Path(DocumentPath(path, root_));
  d.Key("files");
  d.writer.StartArray();
}

void CChangeJsonReporter::FileChanged(const CFileChange& change) {
  CDocument& d = *document_;
  const CDocumentName shownName = MakeDocumentName(change.name);
  d.writer.StartObject();
  d.Member("name", shownName.text);
  d.Path(DocumentPath(change.path, root_), shownName.replaced);
  d.Member("language", g_console.RunLanguages().Name(change.language));
  // The status is the index into the names, kRemoved (1) giving "removed", so the enum and the
  // array must keep the same order.
  d.Member("status", kChangeStatusNames[static_cast<int>(change.status)]);
  d.Key("binary");
  d.writer.Bool(change.binary);
  // Written for a binary file too, whose counts are 0; "binary" tells it from a text file.
  d.Lines(change.counts);
  d.writer.EndObject();
}

void CChangeJsonReporter::FileFailed(const std::string& path, const std::string& message) {
  PrintFileError(path, message);
  // Kept because the "files" array is still open, and a streaming writer cannot come back to add
  // "errors" later.
  errors_.push_back({path, message});
}

void CChangeJsonReporter::DirectoryFinished(const CChangeCounts& totals) {
  CDocument& d = *document_;
  d.writer.EndArray();
  d.Key("errors");
  d.writer.StartArray();
  for (const CError& error : errors_) {
    d.writer.StartObject();
    d.Path(DocumentPath(error.path, root_));
    d.Member("message", MakeDocumentName(error.message).text);
    d.writer.EndObject();
  }
  d.writer.EndArray();
  // Otherwise the next directory would list these errors again.
  errors_.clear();
  d.Member("count", totals.files());
  d.Lines(totals);
  d.writer.EndObject();
}

void CChangeJsonReporter::RunFinished(const CChangeTotals& totals) {
  CDocument& d = *document_;
  d.writer.EndArray();
  d.Key("languages");
  d.writer.StartObject();
  const CLanguageList& names = g_console.RunLanguages();
  for (std::size_t language = 0; language < totals.languages.size(); ++language) {
    const CChangeCounts& counts = totals.languages[language];
    // Languages without a changed file get no key, so "languages" may be an empty object.
    if (counts.files() == 0) continue;
    d.Key(names.Name(static_cast<SourceLanguage>(language)));
    d.writer.StartObject();
    d.Member("files", counts.files());
    d.Lines(counts);
    d.writer.EndObject();
  }
  d.writer.EndObject();
  d.Key("summary");
  d.writer.StartObject();
  const CChangeCounts& summary = totals.summary;
  d.Member("files", summary.files());
  d.Member("filesAdded", summary.filesAdded);
  d.Member("filesRemoved", summary.filesRemoved);
  d.Member("filesModified", summary.filesModified);
  d.Lines(summary);
  d.writer.EndObject();
  // Closes the root object opened in RunStarted; the one before closes "summary".
  d.writer.EndObject();
  d.out.Put('\n');
  d.out.Flush();
}
