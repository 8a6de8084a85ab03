// Shows a run as text for a person.
#include "walk/report/text_reporter.h"

#include <cinttypes>

#include "app/console.h"
#include "walk/report/file_error.h"
#include "walk/report/stats_block.h"

// Turns each event into console text at once and keeps no state between events. The display level
// chooses between a statistics block and a dot for each counted file. The closing summary comes
// from the totals handed to RunFinished; nothing is added up here.
void CTextReporter::RunStarted(const std::string& /*path*/) {
  g_console.PrintBanner();
  if (g_console.displayLevel == DISPLAY_VERBOSE) {
    g_console.Print("Verbose mode enabled.\n");
    if (g_console.flags & OPT_NOHEADER) g_console.Print("Header files not parsed.\n");
    if (g_console.flags & OPT_SUBDIRS) g_console.Print("Processing files in sub-directories.\n");
  }
  g_console.Print("\n");
}

void CTextReporter::DirectoryStarted(const std::string& path) {
  g_console.Print("Processing path: %s\n\n", path.c_str());
}

void CTextReporter::FileCounted(const std::string& /*path*/, const std::string& name,
                                SourceLanguage /*language*/, const CLineStats& stats) {
  if (g_console.displayLevel == DISPLAY_VERBOSE)
    PrintStats(name.c_str(), stats);
  else
    g_console.Print(".");
}

void CTextReporter::FileFailed(const std::string& path, const std::string& message) {
  PrintFileError(path, message);
}

void CTextReporter::DirectoryFinished(const CLineStats& totals) {
  g_console.PrintLevel(DISPLAY_VERBOSE, "%" PRId64 " file(s) processed.", totals.files);
  // Not tied to the verbose level as the count is, because it also ends the row of dots that
  // FileCounted leaves.
  g_console.Print("\n\n");
}

void CTextReporter::RunFinished(const CRunTotals& totals) {
  PrintStats("Global Summary", totals.summary);
  // The table follows the summary only when its option is set.
  if (g_console.flags & OPT_LANGUAGES)
    g_console.PrintText(FormatLanguageTable(totals.languages, g_console.RunLanguages()).c_str());
  g_console.Print("%" PRId64 " file(s) processed.\n\nDone.\n", totals.summary.files);
}
