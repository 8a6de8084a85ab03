// Sequential reading of one file through a POSIX descriptor.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "platform/platform.h"

namespace platform {

namespace {

void (*g_openHook)(const char* path) = nullptr;

}  // namespace

void SetOpenHookForTesting(void (*hook)(const char* path)) { g_openHook = hook; }

CInputFile::~CInputFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool CInputFile::Open(const char* path) {
  if (handle_ >= 0) {
    close(static_cast<int>(handle_));
    handle_ = -1;
  }
  if (path == nullptr) {
    error_ = EINVAL;
    return false;
  }
  if (g_openHook != nullptr) g_openHook(path);
  // Non-blocking, so that a FIFO put in place of a listed file cannot hang
  // the open; reads of regular files are not affected.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  // The listing saw a regular file, but a device or a FIFO may stand under
  // the name by now: /dev/zero would never end, a FIFO is no file. The same
  // call gives the size.
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error_ = errno;
    close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    // A directory keeps the message its read would give.
    error_ = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFileError;
    close(fd);
    return false;
  }
  handle_ = fd;
  size_ = static_cast<std::int64_t>(st.st_size);
  error_ = 0;
  return true;
}

bool CInputFile::Size(std::int64_t* size) {
  if (handle_ < 0) {
    error_ = EBADF;
    return false;
  }
  if (size != nullptr) *size = size_;
  return true;
}

std::int64_t CInputFile::Read(char* buffer, std::size_t capacity) {
  if (handle_ < 0) {
    error_ = EBADF;
    return -1;
  }
  capacity = std::min<std::size_t>(capacity, std::numeric_limits<ssize_t>::max());
  for (;;) {
    ssize_t n = read(static_cast<int>(handle_), buffer, capacity);
    if (n >= 0) return n;
    if (errno != EINTR) {
      error_ = errno;
      return -1;
    }
  }
}

}  // namespace platform
