// The run sequence: options, banner, the walk, and the global summary.
#include <cinttypes>

#include "app/console.h"
#include "platform/platform.h"
#include "walk/process_path.h"
#include "walk/report.h"

int QuorrelMain(int argc, const char* const* argv) {
  platform::InitStandardStreams();
  if (!g_console.ParseCommandLine(argc, argv)) return -1;
  if (g_console.versionRequested) {
    g_console.PrintVersion();
    return 0;
  }
  if (g_console.flags & OPT_HELP) {
    g_console.PrintHelp();
    return 0;
  }
  g_console.PrintBanner();
  if (g_console.displayLevel == DISPLAY_VERBOSE) {
    g_console.Print("Verbose mode enabled.\n");
    if (g_console.flags & OPT_NOHEADER) g_console.Print("Header files not parsed.\n");
    if (g_console.flags & OPT_SUBDIRS) g_console.Print("Processing files in sub-directories.\n");
  }
  g_console.Print("\n");
  CLineStats totals;
  ProcessPath(g_console.path.c_str(), totals,
              g_console.source ? *g_console.source : FileSystemSource());
  PrintStats("Global Summary", totals);
  g_console.Print("%" PRId64 " file(s) processed.\n\nDone.\n", totals.files);
  return 0;
}
