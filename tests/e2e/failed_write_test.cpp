// End-to-end tests of a standard output that takes no more: an I/O error
// ends the run with a message and status -1, a reader that has gone ends it
// quietly, and a standard error that takes nothing changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_util.h"
#include "test_util.h"

namespace {

// A tree large enough that no format fits its whole output in one write.
void WriteTree(const ScopedTempDir& dir) {
  for (int i = 0; i < 300; ++i)
    WriteFile(dir.Join("d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".c"),
              "int a;\n// b\n\n");
}

const std::vector<std::vector<std::string>> kFormats = {
    {"/s"}, {"/s", "/v"}, {"/s", "/format:json"}, {"/s", "--format=csv"}, {"/help"}};

TEST(FailedWriteEndToEnd, AnOutputThatFailsEndsTheRunWithItsError) {
  ScopedTempDir dir;
  WriteTree(dir);
  WriteFile(dir.Join("read-only.txt"), "");
  for (std::vector<std::string> args : kFormats) {
    args.insert(args.begin(), dir.path());
    RunOptions options;
    options.stdoutUnwritable = true;
    options.stdoutPath = dir.Join("read-only.txt");
    RunResult r = RunQuorrel(args, options);
    EXPECT_EQ(r.status, kUsageErrorStatus) << args[1];
    EXPECT_EQ(r.err, "quorrel: standard output: Bad file descriptor\n") << args[1];
    EXPECT_EQ(ReadWholeFile(dir.Join("read-only.txt")), "") << args[1];
  }
}

#if !defined(_WIN32)
TEST(FailedWriteEndToEnd, AFullDiskEndsTheRunWithItsError) {
  ScopedTempDir dir;
  WriteTree(dir);
  for (std::vector<std::string> args : kFormats) {
    args.insert(args.begin(), dir.path());
    RunResult r = RunQuorrel(args, StdoutTo("/dev/full"));
    EXPECT_EQ(r.status, kUsageErrorStatus) << args[1];
    EXPECT_EQ(r.err, "quorrel: standard output: No space left on device\n") << args[1];
  }
  // "--version" writes to standard output too.
  RunResult version = RunQuorrel({"--version"}, StdoutTo("/dev/full"));
  EXPECT_EQ(version.status, kUsageErrorStatus);
  EXPECT_EQ(version.err, "quorrel: standard output: No space left on device\n");
}

TEST(FailedWriteEndToEnd, AStandardErrorThatTakesNothingChangesNothing) {
  ScopedTempDir dir;
  WriteTree(dir);
  // The dropped word's line is written to standard error.
  const std::string command = "'" + std::string(QUORREL_BINARY) + "' '" + dir.path() + "' /s -x";
  RunResult closed = RunProgram("sh", {"-c", command + " 2>&-"});
  RunResult full = RunProgram("sh", {"-c", command + " 2>/dev/full"});
  RunResult plain = RunQuorrel({dir.path(), "/s", "-x"});
  EXPECT_NE(plain.err, "");
  for (const RunResult& r : {closed, full}) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, plain.out);
  }
}
#endif

TEST(FailedWriteEndToEnd, AReaderThatHasGoneEndsTheRunQuietly) {
  ScopedTempDir dir;
  WriteTree(dir);
  for (std::vector<std::string> args : kFormats) {
    args.insert(args.begin(), dir.path());
    RunOptions options;
    options.stdoutClosed = true;
    RunResult r = RunQuorrel(args, options);
    EXPECT_EQ(r.status, 0) << args[1];
    EXPECT_EQ(r.err, "") << args[1];
  }
}

}  // namespace
