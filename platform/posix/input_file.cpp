// Sequential reading of one file through a POSIX descriptor.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/platform.h"

namespace platform {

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
  // Non-blocking, so that a FIFO put in place of a listed file cannot hang
  // the open; reads of regular files are not affected.
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  handle_ = fd;
  error_ = 0;
  return true;
}

bool CInputFile::Size(std::int64_t* size) {
  struct stat st;
  if (handle_ < 0) {
    error_ = EBADF;
    return false;
  }
  if (fstat(static_cast<int>(handle_), &st) != 0) {
    error_ = errno;
    return false;
  }
  if (size != nullptr) *size = static_cast<std::int64_t>(st.st_size);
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

std::string ErrorDescription(int code) { return std::strerror(code); }

}  // namespace platform
