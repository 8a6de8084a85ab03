// Directory listing on Windows: the system's own enumeration, whose handle is
// passed through unchanged, reached through the verbatim form of the path so
// that names reserved for devices are listed as the files they are.
#include <errno.h>

#include <cstring>
#include <string>

#include "platform/win32/verbatim_path.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

// A name that does not fit the ANSI record (only a double-byte code page
// makes one) is passed over: no path of the program could hold it.
bool Fill(const ::WIN32_FIND_DATAW& found, WIN32_FIND_DATAA* data) {
  data->dwFileAttributes = found.dwFileAttributes;
  return win32::NarrowName(found.cFileName, data->cFileName,
                           static_cast<int>(sizeof data->cFileName));
}

// The wide pattern of `pattern`: a whole-directory listing ("DIR\*.*" or
// "DIR\*") asks for "DIR\*", which matches every name also where the system
// takes the pattern literally.
std::wstring WidePattern(const char* pattern) {
  std::string text = pattern;
  // VerbatimPath turns each '/' into a backslash.
  if (text.ends_with("\\*.*") || text.ends_with("/*.*") || text == "*.*")
    text.resize(text.size() - 2);
  return win32::VerbatimPath(text.c_str());
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (pattern == nullptr || data == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::wstring wide = WidePattern(pattern);
  if (wide.empty()) {
    ::SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  ::WIN32_FIND_DATAW found;
  HANDLE handle = ::FindFirstFileW(wide.c_str(), &found);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  if (Fill(found, data)) return handle;
  if (FindNextFileA(handle, data)) return handle;
  ::FindClose(handle);
  ::SetLastError(ERROR_FILE_NOT_FOUND);
  return INVALID_HANDLE_VALUE;
}

bool FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || data == nullptr) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  ::WIN32_FIND_DATAW found;
  do {
    if (!::FindNextFileW(handle, &found)) return false;
  } while (!Fill(found, data));
  return true;
}

void FindClose(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  ::FindClose(handle);
}

bool CanListDirectory(const char* path, int* error) {
  std::string pattern = path;
  if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != '/')) pattern += '\\';
  pattern += '*';
  ::WIN32_FIND_DATAW found;
  HANDLE handle = ::FindFirstFileW(win32::VerbatimPath(pattern.c_str()).c_str(), &found);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = ::GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
    return false;
  }
  ::FindClose(handle);
  return true;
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
