// Tests of the standard streams: whole writes, also to a non-blocking pipe,
// and a closed pipe that must not end the process.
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

// Runs `body` in a child process whose descriptor `fd` is the write end of a
// pipe; returns what the child wrote there and its wait status.
std::string RunWithPipe(int fd, bool closeReader, void (*body)(), int* status) {
  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  if (closeReader) close(pipeFds[0]);
  pid_t pid = fork();
  if (pid == 0) {
    if (!closeReader) close(pipeFds[0]);
    dup2(pipeFds[1], fd);
    close(pipeFds[1]);
    body();
    _exit(0);
  }
  close(pipeFds[1]);
  std::string out;
  if (!closeReader) {
    char buffer[65536];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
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
      STDOUT_FILENO, false,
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
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[1]);
    StartInterruptions();
    std::string text = BigText();
    platform::WriteStdout(text.data(), text.size());
    _exit(0);
  }
  close(pipeFds[1]);
  // A slow reader keeps the pipe full, so the signals land inside write().
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() < 512 * 1024) usleep(100);
  }
  close(pipeFds[0]);
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(out == BigText()) << out.size() << " bytes of " << BigText().size();
}

// A non-blocking pipe whose reader is slow says "try again" when it is full:
// the writer waits for room and every byte arrives.
TEST(WriteStdout, WaitsForRoomInANonBlockingPipe) {
  int status = 0;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(fcntl(pipeFds[1], F_SETFL, fcntl(pipeFds[1], F_GETFL) | O_NONBLOCK), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[1]);
    platform::InitStandardStreams();
    std::string text = BigText();
    for (std::size_t at = 0; at < text.size(); at += 1000)
      platform::WriteStdout(text.data() + at, std::min<std::size_t>(1000, text.size() - at));
    _exit(0);
  }
  close(pipeFds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() < 256 * 1024) usleep(200);
  }
  close(pipeFds[0]);
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(out == BigText()) << out.size() << " bytes of " << BigText().size();
}

TEST(WriteStderr, WritesToTheErrorStream) {
  int status = 0;
  std::string err = RunWithPipe(
      STDERR_FILENO, false, [] { platform::WriteStderr("\nx.c: Permission denied\n", 24); },
      &status);
  EXPECT_EQ(err, "\nx.c: Permission denied\n");
}

TEST(WriteStdout, AClosedPipeDoesNotEndTheRun) {
  int status = 0;
  RunWithPipe(
      STDOUT_FILENO, true,
      [] {
        platform::InitStandardStreams();
        std::string text = BigText();
        platform::WriteStdout(text.data(), text.size());
        platform::WriteStdout(".", 1);
        _exit(42);  // reached: the writes failed quietly
      },
      &status);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

TEST(WriteStdout, AClosedDescriptorIsIgnored) {
  int status = 0;
  RunWithPipe(
      STDOUT_FILENO, false,
      [] {
        close(STDOUT_FILENO);
        platform::WriteStdout("lost", 4);
        _exit(42);
      },
      &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

TEST(CharToOemBuffA, LeavesTheTextAsItIs) {
  char text[] = "caf\xE9 %s\n";
  EXPECT_TRUE(platform::CharToOemBuffA(text, sizeof text));
  EXPECT_EQ(std::memcmp(text, "caf\xE9 %s\n", sizeof text), 0);
}

}  // namespace
