// The run sequence: options, banner, the walk, and the global summary.
#include <cinttypes>
#include <memory>
#include <string>

#include "app/console.h"
#include "git/git_source.h"
#include "platform/platform.h"
#include "walk/process_path.h"
#include "walk/report.h"

namespace {

// Writes the one line of a usage error; the run then ends with status -1
// and nothing on standard output.
void PrintUsageError(const std::string& message) {
  const std::string line = "quorrel: " + message + "\n";
  platform::WriteStderr(line.data(), line.size());
}

}  // namespace

int QuorrelMain(int argc, const char* const* argv) {
  platform::InitStandardStreams();
  if (!g_console.ParseCommandLine(argc, argv)) return -1;
  // A repository that cannot be read is known before anything is printed.
  std::unique_ptr<CSource> gitSource;
  std::string error;
  if ((g_console.flags & OPT_GIT) &&
      !OpenGitSource(g_console.path, g_console.gitRevision, &gitSource, &error)) {
    PrintUsageError(error);
    return -1;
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
  ProcessPath(g_console.path.c_str(), totals, gitSource ? *gitSource : FileSystemSource());
  PrintStats("Global Summary", totals);
  g_console.Print("%" PRId64 " file(s) processed.\n\nDone.\n", totals.files);
  return 0;
}
