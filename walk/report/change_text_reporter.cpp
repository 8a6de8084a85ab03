// Shows a change as text for a person.
#include "walk/report/change_text_reporter.h"

#include <cinttypes>

#include "app/console.h"
#include "walk/report/change_block.h"
#include "walk/report/file_error.h"

// Turns the events of a change run into console text as they arrive, keeping no state of its own:
// g_console's display level decides how much is shown. A verbose run gets a block per file;
// otherwise a file is one dot, and the dots share a line until the directory ends. Text holding
// paths or names goes through PrintText, since Print reads its argument as a format.
void CChangeTextReporter::RunStarted(const std::string& path, const std::string& range) {
  g_console.PrintBanner();
  if (g_console.displayLevel == DISPLAY_VERBOSE) {
    g_console.Print("Verbose mode enabled.\n");
    if (g_console.flags & OPT_NOHEADER) g_console.Print("Header files not parsed.\n");
    if (g_console.flags & OPT_SUBDIRS) g_console.Print("Processing files in sub-directories.\n");
  }
  g_console.Print("\n");
  // Copied, never read as a format: paths and revisions may hold "%".
  g_console.PrintText(("Changes of " + path + " (" + range + ")\n\n").c_str());
}

void CChangeTextReporter::DirectoryStarted(const std::string& path) {
  g_console.PrintText(("Changes in path: " + path + "\n\n").c_str());
}

void CChangeTextReporter::FileChanged(const CFileChange& change) {
  if (g_console.displayLevel != DISPLAY_VERBOSE) {
    g_console.Print(".");
    return;
  }
  // The parenthesis stays open so that a binary file's note fits inside it; both branches below
  // close it. The status indexes the name table, whose order must match the enum's values.
  const std::string heading =
      change.name + " (" + kChangeStatusNames[static_cast<int>(change.status)];
  // git shows no lines for a binary file, and neither does the change.
  if (change.binary)
    g_console.PrintText((heading + ", binary: no lines counted)\n\n").c_str());
  else
    g_console.PrintText(FormatChangeBlock(heading + ")", change.counts, false).c_str());
}

void CChangeTextReporter::FileFailed(const std::string& path, const std::string& message) {
  PrintFileError(path, message);
}

void CChangeTextReporter::DirectoryFinished(const CChangeCounts& totals) {
  g_console.PrintLevel(DISPLAY_VERBOSE, "%" PRId64 " file(s) changed.", totals.files());
  // Needed at the other levels too: the dots bring no line break of their own.
  g_console.Print("\n\n");
}

void CChangeTextReporter::RunFinished(const CChangeTotals& totals) {
  g_console.PrintText(
      FormatChangeBlock("Global Summary of the change", totals.summary, true).c_str());
  g_console.Print("%" PRId64 " file(s) changed.\n\nDone.\n", totals.summary.files());
}
