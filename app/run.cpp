// The run sequence: options, then the walk, shown by the reporter that the
// options pick.
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/console.h"
#include "platform/platform.h"
#include "util/output_error.h"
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
#include "walk/source/git/open_git_source.h"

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

std::unique_ptr<CReporter> MakeReporter(std::uint32_t format, CJsonReporter::CRunInfo info,
                                        int argc, const char* const* argv) {
  switch (format) {
    case FORMAT_JSON:
      return std::make_unique<CJsonReporter>(std::move(info));
    case FORMAT_CSV:
      return std::make_unique<CCsvReporter>();
    case FORMAT_HTML:
      return std::make_unique<CHtmlReporter>(MakePageInfo(argc, argv));
    default:
      return std::make_unique<CTextReporter>();
  }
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

// Counts every commit of `history`, the history of `path`. An interrupt
// stops it after the commits under way, with the document closed.
int RunHistory(const std::string& path, CHistorySource& history, const std::string& note) {
  std::unique_ptr<CHistoryReporter> reporter = MakeHistoryReporter(g_console.format);
  std::unique_ptr<CHistoryReporter> progress;
  if (g_console.format != FORMAT_TEXT) {
    platform::SetBinaryStdout();
    if (platform::StderrIsTerminal()) progress = MakeHistoryProgressReporter(*reporter);
  }
  if (!note.empty()) g_console.PrintNotice("%s", note.c_str());
  const std::string range = g_console.historyRange.empty() ? "HEAD" : g_console.historyRange;
  platform::CatchInterrupt();
  const std::size_t counted =
      ProcessHistory(path, range, history, progress ? *progress : *reporter);
  if (counted == history.commits().size()) return 0;
  g_console.PrintNotice("interrupted: %" PRId64 " of %" PRId64 " commits counted",
                        static_cast<std::int64_t>(counted),
                        static_cast<std::int64_t>(history.commits().size()));
  return kInterruptedStatus;
}

// Opens the commits of /history for the one root; what cannot be counted is
// a usage error, known before anything is written.
void OpenHistory(const std::vector<CWalkRoot>& roots, std::unique_ptr<CHistorySource>* history,
                 std::string* note) {
  std::string error;
  if (roots.size() > 1)
    g_console.UsageError("/history counts the commits of one path, not of %s",
                         std::to_string(roots.size()).c_str());
  else if (!OpenGitHistory(roots.front().path, g_console.historyRange,
                           (g_console.flags & OPT_SUBDIRS) != 0, history, note, &error))
    g_console.UsageError("%s", error.c_str());
}

// Opens the git source of each root, or for a range the change of the one
// root; a repository or revision that cannot be counted is a usage error,
// known before anything is written.
void OpenGitSources(std::vector<CWalkRoot>* roots, std::vector<std::unique_ptr<CSource>>* sources,
                    std::unique_ptr<CChangeSource>* change, CJsonReporter::CRunInfo* info) {
  const std::string& revision = g_console.gitRevision;
  std::string error;
  if (IsRevisionRange(revision)) {
    if (roots->size() > 1)
      g_console.UsageError("/git:%s counts the change of one path, not of %s", revision.c_str(),
                           std::to_string(roots->size()).c_str());
    else if (!OpenGitChange(roots->front().path, revision, change, &error))
      g_console.UsageError("%s", error.c_str());
    return;
  }
  // Each path is read from the repository that holds it.
  for (CWalkRoot& root : *roots) {
    std::unique_ptr<CSource> git;
    CGitRevision found;
    if (!OpenGitSource(root.path, revision, &git, &error, &found)) {
      g_console.UsageError("%s", error.c_str());
      return;
    }
    root.source = git.get();
    sources->push_back(std::move(git));
    if (sources->size() == 1) info->gitCommit = found.commit;
    // The tree of "REV:PATH" lies at PATH: its headings and paths say so.
    if (!found.treePath.empty()) {
      auto buffer = std::make_unique<char[]>(platform::MAX_PATH);
      std::snprintf(buffer.get(), platform::MAX_PATH, "%s", root.path.c_str());
      if (platform::PathAppendA(buffer.get(), found.treePath.c_str())) root.path = buffer.get();
      root.typed =
          JoinWithSeparator(root.typed.empty() ? "." : root.typed.c_str(), found.treePath.c_str());
    }
  }
}

// The run once the standard streams are ready.
int Run(int argc, const char* const* argv) {
  const bool parsed = g_console.ParseCommandLine(argc, argv);
  std::vector<CWalkRoot> roots;
  for (const CPathArgument& argument : g_console.paths)
    roots.push_back({argument.path, argument.typed, &FileSystemSource()});
  std::vector<std::unique_ptr<CSource>> gitSources;
  std::unique_ptr<CChangeSource> change;
  CJsonReporter::CRunInfo info;
  info.gitRevision = g_console.gitRevision;
  std::unique_ptr<CHistorySource> history;
  std::string historyNote;
  // The version and the table of languages read no repository.
  const bool counts = parsed && !g_console.versionRequested && !g_console.languageTableRequested;
  if (counts && (g_console.flags & OPT_GIT)) OpenGitSources(&roots, &gitSources, &change, &info);
  if (counts && (g_console.flags & OPT_HISTORY)) OpenHistory(roots, &history, &historyNote);
  for (const CWalkRoot& root : roots) info.paths.push_back(root.path);
  if (!g_console.ReportCommandLine()) return -1;
  if (g_console.versionRequested) {
    g_console.PrintVersion();
    return 0;
  }
  if (g_console.flags & OPT_HELP) {
    g_console.PrintHelp();
    if (g_console.helpOfOurOwn) g_console.PrintOptionsOfOurOwn();
    return 0;
  }
  if (g_console.languageTableRequested) {
    g_console.PrintLanguageTable();
    return 0;
  }
  if (history) return RunHistory(roots.front().path, *history, historyNote);
  if (change) {
    if (g_console.format != FORMAT_TEXT) platform::SetBinaryStdout();
    ProcessChange(roots.front().path.c_str(), roots.front().typed,
                  *MakeChangeReporter(g_console.format), *change);
    return 0;
  }
  std::unique_ptr<CReporter> reporter = MakeReporter(g_console.format, std::move(info), argc, argv);
  // A document is bytes, whatever the system does to text; while it is
  // written, a terminal on standard error shows how far the run is.
  std::unique_ptr<CProgressReporter> progress;
  if (g_console.format != FORMAT_TEXT) {
    platform::SetBinaryStdout();
    if (platform::StderrIsTerminal()) progress = std::make_unique<CProgressReporter>(*reporter);
  }
  ProcessPaths(roots, progress ? *progress : *reporter);
  return 0;
}

}  // namespace

int QuorrelMain(int argc, const char* const* argv) {
  platform::InitStandardStreams();
  try {
    return Run(argc, argv);
  } catch (const COutputError& error) {
    // The walk has stopped, its threads with it. A reader that has gone
    // (`| head`) took what it wanted; anything else lost output, which must
    // not pass for a success.
    if (error.closed()) return 0;
    g_console.PrintNotice("standard output: %s", platform::ErrorDescription(error.code()).c_str());
    return -1;
  }
}
