// The run sequence: options, then the walk, shown by the reporter that the
// options pick.
#include <cinttypes>
#include <ctime>
#include <memory>
#include <string>

#include "app/console.h"
#include "platform/platform.h"
#include "walk/process_change.h"
#include "walk/process_history.h"
#include "walk/process_path.h"
#include "walk/report/change_csv_reporter.h"
#include "walk/report/change_json_reporter.h"
#include "walk/report/change_text_reporter.h"
#include "walk/report/csv_reporter.h"
#include "walk/report/history_reporter.h"
#include "walk/report/html_reporter.h"
#include "walk/report/json_reporter.h"
#include "walk/report/progress_reporter.h"
#include "walk/report/text_reporter.h"

namespace {

// Returns what the page says of the run: the command line as given, and the
// time the run started, taken once.
CHtmlPageInfo MakePageInfo(int argc, const char* const* argv) {
  CHtmlPageInfo info;
  info.commandLine = "quorrel";
  for (int i = 1; i < argc; ++i) info.commandLine += std::string(" ") + argv[i];
  const std::time_t now = std::time(nullptr);
  char date[64] = "";
  if (const std::tm* utc = std::gmtime(&now))
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", utc);
  info.date = date;
  return info;
}

std::unique_ptr<CReporter> MakeReporter(std::uint32_t format, int argc, const char* const* argv) {
  switch (format) {
    case FORMAT_JSON:
      return std::make_unique<CJsonReporter>();
    case FORMAT_CSV:
      return std::make_unique<CCsvReporter>();
    case FORMAT_HTML:
      return std::make_unique<CHtmlReporter>(MakePageInfo(argc, argv));
    default:
      return std::make_unique<CTextReporter>();
  }
}

std::unique_ptr<CHistoryReporter> MakeHistoryReporter(std::uint32_t format) {
  switch (format) {
    case FORMAT_JSON:
      return MakeHistoryJsonReporter();
    case FORMAT_CSV:
      return MakeHistoryCsvReporter();
    default:
      return MakeHistoryTextReporter();
  }
}

// The exit status of a run that an interrupt stopped, as a POSIX shell
// reports a process that SIGINT ended.
constexpr int kInterruptedStatus = 130;

// Counts every commit of the history that the command line opened. An
// interrupt stops it after the commits under way, with the document closed.
int RunHistory(CHistorySource& history) {
  std::unique_ptr<CHistoryReporter> reporter = MakeHistoryReporter(g_console.format);
  std::unique_ptr<CHistoryReporter> progress;
  if (g_console.format != FORMAT_TEXT) {
    platform::SetBinaryStdout();
    if (platform::StderrIsTerminal()) progress = MakeHistoryProgressReporter(*reporter);
  }
  if (!g_console.historyNote.empty()) g_console.PrintNotice("%s", g_console.historyNote.c_str());
  const std::string range = g_console.historyRange.empty() ? "HEAD" : g_console.historyRange;
  platform::CatchInterrupt();
  const std::size_t counted =
      ProcessHistory(g_console.path, range, history, progress ? *progress : *reporter);
  if (counted == history.commits().size()) return 0;
  g_console.PrintNotice("interrupted: %" PRId64 " of %" PRId64 " commits counted",
                        static_cast<std::int64_t>(counted),
                        static_cast<std::int64_t>(history.commits().size()));
  return kInterruptedStatus;
}

std::unique_ptr<CChangeReporter> MakeChangeReporter(std::uint32_t format) {
  switch (format) {
    case FORMAT_JSON:
      return std::make_unique<CChangeJsonReporter>();
    case FORMAT_CSV:
      return std::make_unique<CChangeCsvReporter>();
    default:
      return std::make_unique<CChangeTextReporter>();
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
  if (g_console.history) return RunHistory(*g_console.history);
  if (g_console.change) {
    if (g_console.format != FORMAT_TEXT) platform::SetBinaryStdout();
    ProcessChange(g_console.path.c_str(), *MakeChangeReporter(g_console.format), *g_console.change);
    return 0;
  }
  std::unique_ptr<CReporter> reporter = MakeReporter(g_console.format, argc, argv);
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
