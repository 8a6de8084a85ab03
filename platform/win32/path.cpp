// Path tests and joins on Windows: joins by the shell's own path functions,
// tests through the verbatim form of the path.
#include <algorithm>
#include <cstring>

#include "platform/win32/verbatim_path.h"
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

namespace {

// The attributes of the file or directory `path` names, through its verbatim
// form, so a name reserved for a device is looked up as a file.
DWORD Attributes(const char* path) {
  if (path == nullptr) return INVALID_FILE_ATTRIBUTES;
  const std::wstring verbatim = win32::VerbatimPath(path);
  return verbatim.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(verbatim.c_str());
}

}  // namespace

bool PathFileExistsA(const char* path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool PathIsDirectoryA(const char* path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathIsSymbolicLink(const char* path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

const char* PathFindExtensionA(const char* path) {
  return path == nullptr ? nullptr : ::PathFindExtensionA(path);
}

bool GetFileIdentity(const char* path, FileIdentity* id) {
  if (path == nullptr || id == nullptr) return false;
  const std::wstring verbatim = win32::VerbatimPath(path);
  if (verbatim.empty()) return false;
  // Backup semantics open directories too; no access right is asked for,
  // so a directory that cannot be listed still has an identity.
  HANDLE file =
      ::CreateFileW(verbatim.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
