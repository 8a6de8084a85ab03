// Tests of the standard streams: whole writes, also to a non-blocking pipe,
// and failed writes, a closed pipe among them, that must not end the process
// but be told apart.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

// How the test reads the pipe of RunWithPipe.
struct PipeReader {
  bool closed = false;  // closed before the child starts
  bool nonBlockingWriter = false;
  // A slow reader keeps the pipe full: it pauses after each read until it
  // has this many bytes.
  std::size_t slowUntil = 0;
  useconds_t pause = 0;
};

// Runs `body` in a child process whose descriptor `fd` is the write end of a
// pipe; returns what the child wrote there and its wait status.
std::string RunWithPipe(int fd, const PipeReader& reader, void (*body)(), int* status) {
  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  if (reader.nonBlockingWriter) {
    EXPECT_EQ(fcntl(pipeFds[1], F_SETFL, fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK), 0);
  }
  if (reader.closed) close(pipeFds[0]);
  pid_t pid = fork();
  if (pid == 0) {
    if (!reader.closed) close(pipeFds[0]);
    dup2(pipeFds[1], fd);
    close(pipeFds[1]);
    body();
    _exit(0);
  }
  close(pipeFds[1]);
  std::string out;
  if (!reader.closed) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
      out.append(buffer, n);
      if (out.size() < reader.slowUntil) usleep(reader.pause);
    }
    close(pipeFds[0]);
  }
  waitpid(pid, status, 0);
  return out;
}

std::string BigText() {
  std::string text;
  for (int i = 0; text.size() < 3 * 1024 * 1024; ++i) text += std::to_string(i) + '\n';
  return text;
}

TEST(WriteStdout, WritesEveryByteThroughAPipe) {
  int status = 0;
  std::string out = RunWithPipe(
      STDOUT_FILENO, PipeReader{},
      [] {
        platform::InitStandardStreams();
        std::string text = BigText();
        platform::WriteStdout(text.data(), text.size());  // more than a pipe holds
        platform::WriteStdout("", 0);
      },
      &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(out, BigText());
}

// Interrupts the writer every millisecond, without restarting its calls.
void StartInterruptions() {
  struct sigaction action = {};
  action.sa_handler = [](int) {};
  sigaction(SIGALRM, &action, nullptr);
  itimerval timer = {{0, 1000}, {0, 1000}};
  setitimer(ITIMER_REAL, &timer, nullptr);
}

TEST(WriteStdout, GoesOnAfterInterruptedAndPartialWrites) {
  int status = 0;
  // A slow reader keeps the pipe full, so the signals land inside write().
  std::string out = RunWithPipe(
      STDOUT_FILENO, PipeReader{.slowUntil = 512 * 1024, .pause = 100},
      [] {
        StartInterruptions();
        std::string text = BigText();
        platform::WriteStdout(text.data(), text.size());
      },
      &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(out == BigText()) << out.size() << " bytes of " << BigText().size();
}

// A non-blocking pipe whose reader is slow says "try again" when it is full:
// the writer waits for room and every byte arrives.
TEST(WriteStdout, WaitsForRoomInANonBlockingPipe) {
  int status = 0;
  std::string out = RunWithPipe(
      STDOUT_FILENO, PipeReader{.nonBlockingWriter = true, .slowUntil = 256 * 1024, .pause = 200},
      [] {
        platform::InitStandardStreams();
        std::string text = BigText();
        for (std::size_t at = 0; at < text.size(); at += 1000)
          platform::WriteStdout(text.data() + at, std::min<std::size_t>(1000, text.size() - at));
      },
      &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(out == BigText()) << out.size() << " bytes of " << BigText().size();
}

TEST(WriteStderr, WritesToTheErrorStream) {
  int status = 0;
  std::string err = RunWithPipe(
      STDERR_FILENO, PipeReader{}, [] { platform::WriteStderr("\nx.c: Permission denied\n", 24); },
      &status);
  EXPECT_EQ(err, "\nx.c: Permission denied\n");
}

TEST(WriteStdout, AClosedPipeFailsQuietlyAndSaysSo) {
  int status = 0;
  RunWithPipe(
      STDOUT_FILENO, PipeReader{.closed = true},
      [] {
        platform::InitStandardStreams();
        std::string text = BigText();
        const int code = platform::WriteStdout(text.data(), text.size());
        const int again = platform::WriteStdout(".", 1);
        // Reached, not ended by a signal: the caller decides what follows.
        _exit(platform::IsClosedOutput(code) && platform::IsClosedOutput(again) ? 42 : 1);
      },
      &status);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

TEST(WriteStdout, AClosedDescriptorOrAFullDiskIsAFailureOfItsOwn) {
  int status = 0;
  RunWithPipe(
      STDOUT_FILENO, PipeReader{},
      [] {
        close(STDOUT_FILENO);
        const int code = platform::WriteStdout("lost", 4);
        _exit(code == EBADF && !platform::IsClosedOutput(code) ? 42 : 1);
      },
      &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);

  const int full = open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  const int saved = dup(STDOUT_FILENO);
  dup2(full, STDOUT_FILENO);
  close(full);
  const int code = platform::WriteStdout("lost", 4);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(code, ENOSPC);
  EXPECT_FALSE(platform::IsClosedOutput(code));
  EXPECT_EQ(platform::WriteStdout("", 0), 0);  // nothing to write cannot fail
}

TEST(WriteStdout, ReturnsZeroOnceEveryByteIsWritten) {
  int status = 0;
  std::string out = RunWithPipe(
      STDOUT_FILENO, PipeReader{}, [] { _exit(platform::WriteStdout("all\n", 4) == 0 ? 42 : 1); },
      &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_EQ(out, "all\n");
}

TEST(CharToOemBuffA, LeavesTheTextAsItIs) {
  char text[] = "caf\xE9 %s\n";
  EXPECT_TRUE(platform::CharToOemBuffA(text, sizeof text));
  EXPECT_EQ(std::memcmp(text, "caf\xE9 %s\n", sizeof text), 0);
}

}  // namespace
