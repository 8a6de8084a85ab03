// The standard streams on Windows: the C run-time's descriptors in text mode,
// so a line feed goes out as CR LF, written unbuffered so every message has
// left the program when its call returns.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "platform/win32/verbatim_path.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

constexpr int kStdout = 1;
constexpr int kStderr = 2;

// Returns 0 once every byte is written, else the C run-time's error code.
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX / 2));
    _doserrno = 0;
    errno = 0;
    const int n = ::_write(fd, data, piece);
    if (n < 0) {
      // A pipe whose reader has gone fails with either of these, which the
      // run-time does not always map to EPIPE.
      if (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_BROKEN_PIPE) return EPIPE;
      return errno != 0 ? errno : EIO;
    }
    // A write of nothing at all: the disk is full.
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

void InitStandardStreams() {
  // Text mode is the run-time's default; it is set again so nothing that ran
  // before (a test harness, a start-up option) leaves a stream in binary.
  // Windows raises no signal for a closed pipe, so there is nothing to turn off.
  ::_setmode(kStdout, _O_TEXT);
  ::_setmode(kStderr, _O_TEXT);
}

int WriteStdout(const char* data, std::size_t size) { return WriteAll(kStdout, data, size); }

bool IsClosedOutput(int code) { return code == EPIPE; }

void WriteStderr(const char* data, std::size_t size) { WriteAll(kStderr, data, size); }

bool CharToOemBuffA(char* text, std::uint32_t length) {
  return text != nullptr && ::CharToOemBuffA(text, text, length) != 0;
}

std::uint32_t GetLastError() { return ::GetLastError(); }

void SetBinaryStdout() { ::_setmode(kStdout, _O_BINARY); }

// A console, not a file, a pipe or the NUL device (which _isatty also takes
// for a terminal).
bool StderrIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

int StderrTerminalWidth() {
  CONSOLE_SCREEN_BUFFER_INFO info = {};
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

std::string NameToUtf8(const std::string& name) {
  const std::wstring text = win32::Widen(name);
  if (text.empty()) return name;
  const int wide = static_cast<int>(text.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return name;
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace platform
