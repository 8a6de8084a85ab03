// Shows a run as one JSON document, through RapidJSON's streaming Writer.
#include "walk/report/json_reporter.h"

#include "app/console.h"
#include "util/utf8.h"
#include "walk/report/document_name.h"
#include "walk/report/file_error.h"
#include "walk/report/json_document.h"

// Writes the run as a JSON stream whose open brackets follow the events: RunStarted leaves the
// "directories" array open, DirectoryStarted opens an object and its "files" array, and
// DirectoryFinished and RunFinished close them in turn. A counted file goes straight into the open
// array, while errors and skipped files wait in two lists until that array is closed. Events in
// another order would give malformed JSON. CDocument is defined here so that the header needs only
// its name.
struct CJsonReporter::CDocument : CJsonDocument {};

CJsonReporter::CJsonReporter(CRunInfo info)
    : info_(std::move(info)), document_(std::make_unique<CDocument>()) {}
// Defined here because unique_ptr can destroy a CDocument only where the type is complete.
CJsonReporter::~CJsonReporter() = default;

void CJsonReporter::RunStarted(const std::string& path) {
  CDocument& d = *document_;
  d.writer.StartObject();
  d.Member("version", QUORREL_VERSION_TEXT);
  d.Path(path);
  if (info_.paths.size() > 1) {
    d.Key("paths");
    d.writer.StartArray();
    for (const std::string& each : info_.paths) d.String(MakeDocumentName(each).text);
    d.writer.EndArray();
  }
  // A run without a revision gets no "git" object; a revision that names no commit still gets one,
  // holding "revision" alone.
  if (!info_.gitRevision.empty()) {
    d.Key("git");
    d.writer.StartObject();
    d.Member("revision", MakeDocumentName(info_.gitRevision).text);
    if (!info_.gitCommit.empty()) d.Member("commit", info_.gitCommit);
    d.writer.EndObject();
  }
  d.Key("directories");
  d.writer.StartArray();
}

void CJsonReporter::PathStarted(const std::string& path, const std::string& typed) {
  // Must be set before the events of this path arrive, as they pass root_ to DocumentPath along
  // with their own paths.
  root_ = {path, typed};
}

void CJsonReporter::DirectoryStarted(const std::string& path) {
  CDocument& d = *document_;
  d.writer.StartObject();
  d.Path(DocumentPath(path, root_));
  d.Key("files");
  d.writer.StartArray();
}

void CJsonReporter::FileCounted(const std::string& path, const std::string& name,
                                SourceLanguage language, const CLineStats& stats) {
  CDocument& d = *document_;
  const CDocumentName shownName = MakeDocumentName(name);
  d.writer.StartObject();
  d.Member("name", shownName.text);
  d.Path(DocumentPath(path, root_), shownName.replaced);
  d.Member("language", g_console.RunLanguages().Name(language));
  d.Stats(stats);
  d.writer.EndObject();
}

void CJsonReporter::FileFailed(const std::string& path, const std::string& message) {
  PrintFileError(path, message);
  errors_.push_back({DocumentPath(path, root_), message});
}

void CJsonReporter::DirectoryUnlisted(const std::string& path, const std::string& message) {
  // Only in the document: standard error carries what the text shows.
  errors_.push_back({path, message});
}

void CJsonReporter::FileSkipped(const std::string& path, const std::string& name) {
  // Borrows CError for the pair: its message holds the file's name here, not a reason.
  skipped_.push_back({DocumentPath(path, root_), name});
}

void CJsonReporter::DirectoryFinished(const CLineStats& totals) {
  CDocument& d = *document_;
  d.writer.EndArray();
  d.Key("errors");
  d.writer.StartArray();
  for (const CError& error : errors_) {
    d.writer.StartObject();
    d.Path(error.path);
    d.Member("message", MakeDocumentName(error.message).text);
    d.writer.EndObject();
  }
  d.writer.EndArray();
  // Emptied for the next directory, which would otherwise list these errors again.
  errors_.clear();
  // Under /type only, so a run without it writes what it wrote before.
  if (g_console.languageList) {
    d.Key("skipped");
    d.writer.StartArray();
    for (const CError& file : skipped_) {
      const CDocumentName shownName = MakeDocumentName(file.message);
      d.writer.StartObject();
      d.Member("name", shownName.text);
      d.Path(file.path, shownName.replaced);
      d.Member("reason", "binary");
      d.writer.EndObject();
    }
    d.writer.EndArray();
    skipped_.clear();
  }
  d.Member("count", totals.files);
  d.Key("totals");
  d.writer.StartObject();
  d.Stats(totals);
  d.writer.EndObject();
  d.writer.EndObject();
}

void CJsonReporter::RunFinished(const CRunTotals& totals) {
  CDocument& d = *document_;
  d.writer.EndArray();
  d.Key("languages");
  d.writer.StartObject();
  const CLanguageList& names = g_console.RunLanguages();
  // The index is the SourceLanguage value itself, so skipping a language without files does not
  // shift the names of those after it.
  for (std::size_t language = 0; language < totals.languages.size(); ++language) {
    if (totals.languages[language].files == 0) continue;
    d.Key(names.Name(static_cast<SourceLanguage>(language)));
    d.CountedStats(totals.languages[language]);
  }
  d.writer.EndObject();
  d.Key("summary");
  d.CountedStats(totals.summary);
  d.writer.EndObject();
  // The newline lies outside the JSON value, so it goes to the buffer and not through the Writer.
  d.out.Put('\n');
  // Flushed here so that a failed write can reach the caller; the destructor of COutputBuffer
  // swallows a COutputError.
  d.out.Flush();
}
