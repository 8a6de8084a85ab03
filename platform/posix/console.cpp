// The standard streams on POSIX: unbuffered writes, so every message has
// left the program when its call returns.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

namespace {

// Returns 0 once every byte is written, else the error that stopped it.
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A non-blocking stream whose reader is behind: nothing has failed,
      // the rest goes out once there is room.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd writable = {fd, POLLOUT, 0};
        if (poll(&writable, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return errno;  // a closed pipe, a full disk, a closed descriptor
    }
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void InitStandardStreams() {
  // Without this, writing to a pipe whose reader has gone ends the process
  // at once; the run ends itself, quietly, when such a write fails.
  signal(SIGPIPE, SIG_IGN);
}

int WriteStdout(const char* data, std::size_t size) { return WriteAll(STDOUT_FILENO, data, size); }

bool IsClosedOutput(int code) { return code == EPIPE; }

void WriteStderr(const char* data, std::size_t size) { WriteAll(STDERR_FILENO, data, size); }

// The console shows the same encoding as file names and contents, so there
// is nothing to convert.
bool CharToOemBuffA(char* /*text*/, std::uint32_t /*length*/) { return true; }

std::uint32_t GetLastError() { return static_cast<std::uint32_t>(errno); }

// POSIX streams have no text mode.
void SetBinaryStdout() {}

bool StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

int StderrTerminalWidth() {
  winsize size = {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

// The file system stores bytes; whether they are UTF-8 is for the caller to
// find out.
std::string NameToUtf8(const std::string& name) { return name; }

}  // namespace platform
