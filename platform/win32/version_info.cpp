// The version resource on Windows: the VERSIONINFO that res/ compiles into
// the executable, read with the system's version functions.
#include "platform/win32/windows_api.h"

namespace platform {

std::uint32_t GetModuleFileNameA(void* module, char* buffer, std::uint32_t size) {
  return ::GetModuleFileNameA(static_cast<HMODULE>(module), buffer, size);
}

std::uint32_t GetFileVersionInfoSizeA(const char* path, std::uint32_t* handle) {
  DWORD unused = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path, &unused);
  if (handle != nullptr) *handle = unused;
  return size;
}

bool GetFileVersionInfoA(const char* path, std::uint32_t handle, std::uint32_t size, void* data) {
  return ::GetFileVersionInfoA(path, handle, size, data) != 0;
}

bool VerQueryValueA(const void* block, const char* subBlock, void** value, std::uint32_t* length) {
  UINT unused = 0;
  const bool found = ::VerQueryValueA(block, subBlock, value, &unused) != 0;
  if (found && length != nullptr) *length = unused;
  return found;
}

}  // namespace platform
