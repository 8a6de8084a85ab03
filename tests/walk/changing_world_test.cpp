// The walk and the counting pipeline in a world that changes under them: a
// listed file replaced before it is opened, and descriptors running out.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/console.h"
#include "platform/platform.h"
#include "test_util.h"
#include "walk/pipeline/count_pipeline.h"
#include "walk/process_path.h"
#include "walk/report/text_reporter.h"

namespace {

// The open hook renames `g_replacement` over `g_target` when that is opened.
std::string g_target;
std::string g_replacement;

void ReplaceOnOpen(const char* path) {
  if (g_target != path) return;
  unlink(path);  // a directory cannot be renamed over a file
  std::rename(g_replacement.c_str(), path);
}

struct WalkRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
};

// Walks `path` in verbose mode in a child process, whose output goes to files
// in `scratch`; a walk that does not end within 20 seconds is killed.
WalkRun WalkInChild(const std::string& path, const ScopedTempDir& scratch) {
  const std::string outPath = scratch.Join("out");
  const std::string errPath = scratch.Join("err");
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(20);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    g_console = CConsole();
    g_console.displayLevel = DISPLAY_VERBOSE;
    platform::SetOpenHookForTesting(ReplaceOnOpen);
    CTextReporter reporter;
    ProcessPath(path.c_str(), reporter);
    _exit(0);
  }
  WalkRun run;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
}

// b.c is listed as a file and is something else once it is opened: it is
// reported like a file that cannot be opened, and the run goes on and ends.
TEST(ChangingWorld, AFileReplacedAfterItsListingIsNotRead) {
  struct Case {
    const char* what;
    bool (*make)(const std::string& path);
    const char* message;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; },
       "Not a regular file"},
      {"a link to /dev/zero",
       [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; },
       "Not a regular file"},
      {"a directory", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; },
       "Is a directory"},
  };
  for (const Case& c : cases) {
    ScopedTempDir dir;
    ScopedTempDir scratch;
    for (const char* name : {"a.c", "b.c", "c.c"}) WriteFile(dir.Join(name), "x;\n");
    g_target = dir.Join("b.c");
    g_replacement = dir.Join("replacement");
    ASSERT_TRUE(c.make(g_replacement)) << c.what;

    WalkRun run = WalkInChild(dir.path(), scratch);
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.err, "\n" + dir.Join("b.c") + ": " + c.message + "\n") << c.what;
    EXPECT_NE(run.out.find("\na.c (3 bytes"), std::string::npos) << c.what;
    EXPECT_NE(run.out.find("\nc.c (3 bytes"), std::string::npos) << c.what;
    EXPECT_EQ(run.out.find("\nb.c ("), std::string::npos) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find("\n2 file(s) processed.\n\nDone.\n"), std::string::npos) << c.what;
  }
}

// Returns the number of descriptors this process has open.
int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count - 1;  // the listing's own
}

// Eight threads with room for two open files: the files that find no
// descriptor wait for one and are counted all the same.
TEST(ChangingWorld, FilesWaitForADescriptorWhileOthersAreOpen) {
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizer needs descriptors of its own";
  ScopedTempDir dir;
  constexpr int kFiles = 400;
  for (int i = 0; i < kFiles; ++i)
    WriteFile(dir.Join("f" + std::to_string(i) + ".c"),
              std::string(static_cast<std::size_t>(i), '\n'));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(60);
    int counted = 0;
    int failed = 0;
    {
      CCountPipeline pipeline(8, [&](CFileJob& job) { job.counted ? ++counted : ++failed; });
      const int open = OpenDescriptors();
      if (open < 0) _exit(125);
      const rlimit limit = {static_cast<rlim_t>(open + 2), static_cast<rlim_t>(open + 2)};
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
      for (int i = 0; i < kFiles; ++i)
        pipeline.Count(dir.Join("f" + std::to_string(i) + ".c"), "f.c");
      pipeline.Drain();
    }
    _exit(counted == kFiles && failed == 0 ? 0 : 1 + failed % 100);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "files that failed: " << WEXITSTATUS(status) - 1;
}

// With fewer descriptors than processors, the walk counts on as many threads
// as can each hold a file, and never on none.
TEST(ChangingWorld, ThreadsFitTheOpenFileLimit) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int open = OpenDescriptors();
    const rlimit limit = {static_cast<rlim_t>(open + 6), static_cast<rlim_t>(open + 6)};
    if (open < 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    const unsigned expected = std::min(platform::AvailableProcessorCount(), 3u);
    if (CountingThreadCount() != expected) _exit(1);
    const rlimit tight = {static_cast<rlim_t>(open + 2), static_cast<rlim_t>(open + 2)};
    if (setrlimit(RLIMIT_NOFILE, &tight) != 0) _exit(126);
    _exit(CountingThreadCount() == 1 ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
