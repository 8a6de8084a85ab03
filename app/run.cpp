// The run sequence: options, then the walk, shown by the reporter that the
// options pick.
#include <memory>

#include "app/console.h"
#include "platform/platform.h"
#include "walk/process_path.h"
#include "walk/report/csv_reporter.h"
#include "walk/report/json_reporter.h"
#include "walk/report/progress_reporter.h"
#include "walk/report/text_reporter.h"

namespace {

std::unique_ptr<CReporter> MakeReporter(std::uint32_t format) {
  switch (format) {
    case FORMAT_JSON:
      return std::make_unique<CJsonReporter>();
    case FORMAT_CSV:
      return std::make_unique<CCsvReporter>();
    default:
      return std::make_unique<CTextReporter>();
  }
}

}  // namespace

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
  if (g_console.languageTableRequested) {
    g_console.PrintLanguageTable();
    return 0;
  }
  std::unique_ptr<CReporter> reporter = MakeReporter(g_console.format);
  CSource& source = g_console.source ? *g_console.source : FileSystemSource();
  // A document is bytes, whatever the system does to text; while it is
  // written, a terminal on standard error shows how far the run is.
  std::unique_ptr<CProgressReporter> progress;
  if (g_console.format != FORMAT_TEXT) {
    platform::SetBinaryStdout();
    if (platform::StderrIsTerminal()) progress = std::make_unique<CProgressReporter>(*reporter);
  }
  ProcessPath(g_console.path.c_str(), progress ? *progress : *reporter, source);
  return 0;
}
