// Sequential reading of one file through a Windows file handle. Failures are
// kept as the C run-time's error numbers, so their descriptions read as on
// every other system ("Permission denied", "No such file or directory").
#include <errno.h>

#include <algorithm>

#include "platform/win32/verbatim_path.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

struct ErrorMapping {
  DWORD system;
  int crt;
};

// The system errors an open or a read can end in, with the error number the
// C run-time gives each.
constexpr ErrorMapping kErrorTable[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_SHARING_VIOLATION, EACCES},
    {ERROR_LOCK_VIOLATION, EACCES},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_INVALID_PARAMETER, EINVAL},
};

int ErrorNumber(DWORD error, int otherwise) {
  for (const ErrorMapping& entry : kErrorTable)
    if (entry.system == error) return entry.crt;
  return otherwise;
}

HANDLE Handle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

}  // namespace

CInputFile::~CInputFile() {
  if (Handle(handle_) != INVALID_HANDLE_VALUE) ::CloseHandle(Handle(handle_));
}

bool CInputFile::Open(const char* path) {
  if (Handle(handle_) != INVALID_HANDLE_VALUE) {
    ::CloseHandle(Handle(handle_));
    handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  }
  if (path == nullptr) {
    error_ = EINVAL;
    return false;
  }
  // Through the verbatim form, "aux.c" is the file of that name, not the
  // device the name is reserved for.
  const std::wstring verbatim = win32::VerbatimPath(path);
  if (verbatim.empty()) {
    error_ = ENOENT;
    return false;
  }
  HANDLE file =
      ::CreateFileW(verbatim.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // Windows refuses to open a directory as a file; saying so reads better
    // than "Permission denied".
    const DWORD attributes = ::GetFileAttributesW(verbatim.c_str());
    error_ = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                     (attributes & FILE_ATTRIBUTE_DIRECTORY)
                 ? EISDIR
                 : ErrorNumber(error, EINVAL);
    return false;
  }
  // A pipe or a device is never read as a file: it may never end.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    error_ = kNotRegularFileError;
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  error_ = 0;
  return true;
}

bool CInputFile::Size(std::int64_t* size) {
  if (Handle(handle_) == INVALID_HANDLE_VALUE) {
    error_ = EBADF;
    return false;
  }
  LARGE_INTEGER value;
  if (!::GetFileSizeEx(Handle(handle_), &value)) {
    error_ = ErrorNumber(::GetLastError(), EIO);
    return false;
  }
  if (size != nullptr) *size = value.QuadPart;
  return true;
}

std::int64_t CInputFile::Read(char* buffer, std::size_t capacity) {
  if (Handle(handle_) == INVALID_HANDLE_VALUE) {
    error_ = EBADF;
    return -1;
  }
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, MAXDWORD));
  DWORD read = 0;
  if (!::ReadFile(Handle(handle_), buffer, wanted, &read, nullptr)) {
    const DWORD error = ::GetLastError();
    // A pipe whose writer has gone reads as the end, as on other systems.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    error_ = ErrorNumber(error, EIO);
    return -1;
  }
  return read;
}

}  // namespace platform
