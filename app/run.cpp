// The run sequence: options, then the walk, shown by the reporter that the
// options pick.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/console.h"
#include "platform/platform.h"
#include "util/output_error.h"
#include "walk/process_path.h"
#include "walk/report/csv_reporter.h"
#include "walk/report/json_reporter.h"
#include "walk/report/progress_reporter.h"
#include "walk/report/text_reporter.h"
#include "walk/source/git/open_git_source.h"

namespace {

std::unique_ptr<CReporter> MakeReporter(std::uint32_t format, CJsonReporter::CRunInfo info) {
  switch (format) {
    case FORMAT_JSON:
      return std::make_unique<CJsonReporter>(std::move(info));
    case FORMAT_CSV:
      return std::make_unique<CCsvReporter>();
    default:
      return std::make_unique<CTextReporter>();
  }
}

// The run once the standard streams are ready.
int Run(int argc, const char* const* argv) {
  const bool parsed = g_console.ParseCommandLine(argc, argv);
  std::vector<CWalkRoot> roots;
  for (const CPathArgument& argument : g_console.paths)
    roots.push_back({argument.path, argument.typed, &FileSystemSource()});
  // A repository or revision that cannot be counted is a usage error, known
  // before anything is written. Each path is read from the repository that
  // holds it.
  std::vector<std::unique_ptr<CSource>> gitSources;
  CJsonReporter::CRunInfo info;
  info.gitRevision = g_console.gitRevision;
  if (parsed && !g_console.versionRequested && (g_console.flags & OPT_GIT)) {
    for (CWalkRoot& root : roots) {
      std::unique_ptr<CSource> git;
      std::string error;
      CGitRevision found;
      if (!OpenGitSource(root.path, g_console.gitRevision, &git, &error, &found)) {
        g_console.UsageError("%s", error.c_str());
        break;
      }
      root.source = git.get();
      gitSources.push_back(std::move(git));
      if (gitSources.size() == 1) info.gitCommit = found.commit;
      // The tree of "REV:PATH" lies at PATH: its headings and paths say so.
      if (!found.treePath.empty()) {
        auto buffer = std::make_unique<char[]>(platform::MAX_PATH);
        std::snprintf(buffer.get(), platform::MAX_PATH, "%s", root.path.c_str());
        if (platform::PathAppendA(buffer.get(), found.treePath.c_str())) root.path = buffer.get();
        root.typed = JoinWithSeparator(root.typed.empty() ? "." : root.typed.c_str(),
                                       found.treePath.c_str());
      }
    }
  }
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
  std::unique_ptr<CReporter> reporter = MakeReporter(g_console.format, std::move(info));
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
