// Shows a run as CSV, one row per counted file.
#include "walk/csv_reporter.h"

#include <algorithm>
#include <cinttypes>

#include "app/string_format.h"
#include "walk/file_error.h"
#include "walk/utf8.h"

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
  out_.Append("path,language,bytes,characters,lines,code,directives,comments,emptyComments,empty");
  out_.Append(kRecordEnd);
}

void CCsvReporter::FileCounted(const std::string& path, const std::string& /*name*/,
                               SourceLanguage language, const CLineStats& stats) {
  out_.Append(QuoteCsvField(MakeDocumentName(path).text));
  out_.Append(StringFormat(",%s,%" PRId64 ",%" PRId64 ",%" PRId64 ",%" PRId64 ",%" PRId64
                           ",%" PRId64 ",%" PRId64 ",%" PRId64 "%s",
                           kLanguageNames[language], stats.bytes, stats.characters, stats.lines,
                           stats.codeLines - stats.directiveLines, stats.directiveLines,
                           stats.commentLines, stats.emptyCommentLines, stats.emptyLines,
                           kRecordEnd));
}

void CCsvReporter::FileFailed(const std::string& path, const std::string& message) {
  PrintFileError(path, message);
}

void CCsvReporter::RunFinished(const CRunTotals& /*totals*/) { out_.Flush(); }
