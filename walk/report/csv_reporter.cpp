// Shows a run as CSV, one row per counted file.
#include "walk/report/csv_reporter.h"

#include <algorithm>
#include <string>

#include "app/console.h"
#include "util/utf8.h"
#include "walk/report/document_name.h"
#include "walk/report/file_error.h"
#include "walk/report/stat_fields.h"

// RFC 4180 ends every record with CR LF.
constexpr char kRecordEnd[] = "\r\n";

std::string QuoteCsvField(const std::string& field) {
  // Control bytes are quoted too: a tab or an escape in a name stays inside
  // its field for readers stricter than the standard.
  const bool plain = std::none_of(field.begin(), field.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == ',' || c == '"' || byte < 0x20 || byte == 0x7F;
  });
  if (plain) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

void CCsvReporter::RunStarted(const std::string& /*path*/) {
  std::string header = "path,language";
  for (const CStatField& field : kStatFields) header += std::string(",") + field.name;
  out_.Append(header + kRecordEnd);
}

void CCsvReporter::FileCounted(const std::string& path, const std::string& /*name*/,
                               SourceLanguage language, const CLineStats& stats) {
  out_.Append(QuoteCsvField(MakeDocumentName(DocumentPath(path, root_)).text));
  std::string row = std::string(",") + g_console.RunLanguages().Name(language);
  for (const CStatField& field : kStatFields) row += "," + std::to_string(field.value(stats));
  out_.Append(row + kRecordEnd);
}

void CCsvReporter::FileFailed(const std::string& path, const std::string& message) {
  PrintFileError(path, message);
}

void CCsvReporter::RunFinished(const CRunTotals& /*totals*/) { out_.Flush(); }
