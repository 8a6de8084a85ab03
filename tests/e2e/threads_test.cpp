// One thread or many: the program's output is the same to the byte, errors
// on standard error in their place included.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_util.h"

namespace {

// Runs the program of `dir` on `args` as the other user, with both streams in
// one pipe, limited to the CPUs `cpus` (empty: all of them).
RunResult RunMerged(const OtherUserDir& dir, const std::string& cpus, const std::string& args) {
  std::string command = (cpus.empty() ? "" : "taskset -c " + cpus + " ") + "'" + dir.program() +
                        "' " + args + " 2>&1";
  return dir.Run({"sh", "-c", command});
}

TEST(ThreadsEndToEnd, OneThreadAndManyPrintTheSame) {
  if (sysconf(_SC_NPROCESSORS_ONLN) < 2) GTEST_SKIP() << "one processor only";
  OtherUserDir dir;
  std::string tree = dir.Join("tree");
  for (int d = 0; d < 12; ++d) {
    std::string sub = tree + "/dir" + std::to_string(d);
    for (int f = 0; f < 150; ++f) {
      std::string text;
      for (int line = 0; line < (f * 37 + d * 11) % 400; ++line)
        text += line % 3 ? "x = 1; // note\n" : "/* block\n   more */\n#define A\n\n";
      WriteFile(sub + "/f" + std::to_string(f) + (f % 4 ? ".c" : ".h"), text);
    }
    WriteFile(sub + "/locked.c", "x;\n");
  }
  dir.OpenToOtherUser();
  for (int d = 0; d < 12; ++d)
    ASSERT_EQ(chmod((tree + "/dir" + std::to_string(d) + "/locked.c").c_str(), 0), 0);

  for (const char* options : {"/s", "/s /v", "/s /v /n", "/s /l", "/s /f:json", "/s /f:csv"}) {
    std::string args = "'" + tree + "' " + options;
    RunResult one = RunMerged(dir, "0", args);
    RunResult many = RunMerged(dir, "", args);
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(many.status, 0);
    EXPECT_NE(one.out.find("locked.c: Permission denied"), std::string::npos) << options;
    EXPECT_EQ(one.out, many.out) << options;
  }
}

// Under a limit of open files a little above the number of processors, or
// below it, the threads take only the descriptors there are: the output is
// the one-thread run's under the same limit, to the byte.
TEST(ThreadsEndToEnd, AnOpenFileLimitChangesNothingButTheThreads) {
  if (sysconf(_SC_NPROCESSORS_ONLN) < 2) GTEST_SKIP() << "one processor only";
  if (kSanitizedBuild) GTEST_SKIP() << "the sanitizer needs descriptors of its own";
  ScopedTempDir dir;
  for (int d = 0; d < 30; ++d) {
    for (int f = 0; f < 30; ++f) {
      std::string text;
      for (int line = 0; line < (f * 13 + d * 7) % 50; ++line) text += "x = 1; // note\n";
      WriteFile(dir.Join("tree/d" + std::to_string(d) + "/f" + std::to_string(f) + ".c"), text);
    }
  }
  for (int limit : {8, 12, 16, 32}) {
    const std::string command = "prlimit --nofile=" + std::to_string(limit) + " '" +
                                QUORREL_BINARY + "' '" + dir.Join("tree") + "' /s 2>&1";
    RunResult one = RunProgram("sh", {"-c", "taskset -c 0 " + command});
    RunResult many = RunProgram("sh", {"-c", command});
    EXPECT_EQ(one.status, 0) << limit;
    EXPECT_EQ(many.status, 0) << limit;
    EXPECT_NE(one.out.find("\n900 file(s) processed.\n"), std::string::npos) << limit << one.out;
    EXPECT_EQ(one.out, many.out) << limit;
  }
}

TEST(ThreadsEndToEnd, NoThreadsToBeHadMeansCountingOnOne) {
  OtherUserDir dir;
  for (int f = 0; f < 50; ++f) WriteFile(dir.Join("tree/f" + std::to_string(f) + ".c"), "x;\n");
  dir.OpenToOtherUser();
  // As an ordinary user limited to one process, no thread can be started.
  // (LeakSanitizer, in a sanitized build, would need a thread of its own.)
  RunResult limited = dir.Run({"prlimit", "--nproc=1", "env", "ASAN_OPTIONS=detect_leaks=0",
                               dir.program(), dir.Join("tree")});
  RunResult normal = RunQuorrel({dir.Join("tree")});
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.out, normal.out);
  EXPECT_NE(limited.out.find("\n50 file(s) processed."), std::string::npos);
}

}  // namespace
