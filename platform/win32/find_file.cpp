// Directory listing on Windows: the system's own enumeration, whose handle is
// passed through unchanged.
#include <cstring>

#include "platform/win32/windows_api.h"

namespace platform {

namespace {

void Fill(const ::WIN32_FIND_DATAA& found, WIN32_FIND_DATAA* data) {
  data->dwFileAttributes = found.dwFileAttributes;
  std::memcpy(data->cFileName, found.cFileName, sizeof data->cFileName);
  data->cFileName[sizeof data->cFileName - 1] = '\0';
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (pattern == nullptr || data == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  ::WIN32_FIND_DATAA found;
  HANDLE handle = ::FindFirstFileA(pattern, &found);
  if (handle != INVALID_HANDLE_VALUE) Fill(found, data);
  return handle;
}

bool FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || data == nullptr) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  ::WIN32_FIND_DATAA found;
  if (!::FindNextFileA(handle, &found)) return false;
  Fill(found, data);
  return true;
}

void FindClose(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  ::FindClose(handle);
}

// Windows names cannot hold wildcards, so the one-entry listing of a path
// that exists is the entry itself, under the name stored on disk.
bool FindFileEntry(const char* path, WIN32_FIND_DATAA* data) {
  HANDLE handle = FindFirstFileA(path, data);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FindClose(handle);
  return true;
}

}  // namespace platform
