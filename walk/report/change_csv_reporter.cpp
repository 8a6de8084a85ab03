// Shows a change as CSV, one row per changed file.
#include "walk/report/change_csv_reporter.h"

#include "app/console.h"
#include "walk/report/csv_reporter.h"
#include "walk/report/document_name.h"
#include "walk/report/file_error.h"

namespace {

// RFC 4180 ends every record with CR LF.
constexpr char kRecordEnd[] = "\r\n";

// Returns "added" or "removed" followed by `field` with a capital first
// letter: "addedLines", "removedEmptyComments".
std::string ColumnName(const char* side, const char* field) {
  std::string name = std::string(side) + field;
  char& first = name[std::string(side).size()];
  first = static_cast<char>(first - 'a' + 'A');
  return name;
}

}  // namespace

void CChangeCsvReporter::RunStarted(const std::string& /*path*/, const std::string& /*range*/) {
  std::string header = "path,status,language";
  for (const char* side : {"added", "removed"})
    for (const CStatField& field : kChangeFields) header += "," + ColumnName(side, field.name);
  out_.Append(header + kRecordEnd);
}

void CChangeCsvReporter::FileChanged(const CFileChange& change) {
  std::string row = QuoteCsvField(MakeDocumentName(DocumentPath(change.path, root_)).text);
  row += std::string(",") + kChangeStatusNames[static_cast<int>(change.status)] + "," +
         g_console.RunLanguages().Name(change.language);
  for (const CLineStats* stats : {&change.counts.added, &change.counts.removed})
    for (const CStatField& field : kChangeFields)
      row += change.binary ? "," : "," + std::to_string(field.value(*stats));
  out_.Append(row + kRecordEnd);
}

void CChangeCsvReporter::FileFailed(const std::string& path, const std::string& message) {
  PrintFileError(path, message);
}

void CChangeCsvReporter::RunFinished(const CChangeTotals& /*totals*/) { out_.Flush(); }
