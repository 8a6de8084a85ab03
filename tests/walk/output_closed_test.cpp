// Tests that a standard output that takes no more stops the walk soon: the
// error reaches the caller, and few of the files after it are read.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "app/console.h"
#include "platform/platform.h"
#include "test_util.h"
#include "util/output_error.h"
#include "walk/pipeline/count_pipeline.h"
#include "walk/process_path.h"
#include "walk/report/reporter.h"

namespace {

std::atomic<int> g_opened{0};

// A reporter whose output has gone once the first file is shown, as a text
// reporter's does after `| head -c 1`.
class CClosedAfterOneFile : public CReporter {
 public:
  void RunStarted(const std::string&) override {}
  void DirectoryStarted(const std::string&) override {}
  void FileCounted(const std::string&, const std::string&, SourceLanguage,
                   const CLineStats&) override {
    ++shown;
    throw COutputError(EPIPE, true);
  }
  void FileFailed(const std::string&, const std::string&) override {}
  void DirectoryFinished(const CLineStats&) override {}
  void RunFinished(const CRunTotals&) override { finished = true; }

  int shown = 0;
  bool finished = false;
};

#if !defined(_WIN32)  // the open hook is POSIX's
TEST(OutputClosed, StopsTheWalkSoonAndReachesTheCaller) {
  // More files than the pipeline holds in flight, so a walk that went on
  // would read them all.
  const int files = static_cast<int>(CountingThreadCount()) * 256 + 1000;
  ScopedTempDir dir;
  for (int i = 0; i < files; ++i) WriteFile(dir.Join("f" + std::to_string(i) + ".c"), "a;\n");
  g_console = CConsole();
  g_opened = 0;
  platform::SetOpenHookForTesting([](const char*) { ++g_opened; });
  CClosedAfterOneFile reporter;
  bool raised = false;
  try {
    ProcessPath(dir.path().c_str(), reporter);
  } catch (const COutputError& error) {
    raised = error.closed();
  }
  platform::SetOpenHookForTesting(nullptr);
  g_console = CConsole();
  EXPECT_TRUE(raised);
  EXPECT_EQ(reporter.shown, 1);  // nothing is shown after the failure
  EXPECT_FALSE(reporter.finished);
  // At most what was in flight when the output failed.
  EXPECT_LE(g_opened.load(), files - 1000);
}
#endif

}  // namespace
