// Path tests and joins on Windows, through the shell's own path functions.
#include <algorithm>
#include <cstring>

#include "platform/win32/windows_api.h"

namespace platform {

std::size_t GetCurrentDirectoryA(std::size_t size, char* buffer) {
  if (buffer == nullptr || size == 0) return 0;
  const DWORD capacity = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  const DWORD length = ::GetCurrentDirectoryA(capacity, buffer);
  // A directory that does not fit yields the size it needs, not a path.
  if (length > 0 && length < capacity) return length;
  const DWORD error = ::GetLastError();
  if (size >= 2) {
    buffer[0] = '.';
    buffer[1] = '\0';
  } else {
    buffer[0] = '\0';
  }
  ::SetLastError(length >= capacity ? ERROR_FILENAME_EXCED_RANGE : error);
  return 0;
}

bool PathIsRelativeA(const char* path) { return path == nullptr || ::PathIsRelativeA(path); }

bool PathAppendA(char* buffer, const char* more) {
  if (buffer == nullptr || more == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (std::memchr(buffer, '\0', MAX_PATH) == nullptr) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  // The shell empties the buffer when the result does not fit; joining in a
  // copy keeps the caller's path as it was.
  char joined[MAX_PATH];
  std::strcpy(joined, buffer);
  if (!::PathAppendA(joined, more)) {
    ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  std::strcpy(buffer, joined);
  return true;
}

bool PathFileExistsA(const char* path) { return path != nullptr && ::PathFileExistsA(path); }

bool PathIsDirectoryA(const char* path) { return path != nullptr && ::PathIsDirectoryA(path); }

const char* PathFindExtensionA(const char* path) {
  return path == nullptr ? nullptr : ::PathFindExtensionA(path);
}

bool GetFileIdentity(const char* path, FileIdentity* id) {
  if (path == nullptr || id == nullptr) return false;
  // Backup semantics open directories too; no access right is asked for,
  // so a directory that cannot be listed still has an identity.
  HANDLE file = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = ::GetFileInformationByHandle(file, &info) != 0;
  ::CloseHandle(file);
  if (!known) return false;
  id->device = info.dwVolumeSerialNumber;
  id->inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace platform
