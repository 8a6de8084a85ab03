// The run sequence: options, then the walk, shown by the reporter the
// options pick.
#include "app/console.h"
#include "platform/platform.h"
#include "report/text_reporter.h"
#include "walk/process_path.h"

int QuorrelMain(int argc, const char* const* argv) {
  platform::InitStandardStreams();
  if (!g_console.ParseCommandLine(argc, argv)) return -1;
  if (g_console.flags & OPT_HELP) {
    g_console.PrintHelp();
    return 0;
  }
  CTextReporter reporter;
  ProcessPath(g_console.path.c_str(), reporter);
  return 0;
}
