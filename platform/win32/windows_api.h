// The Windows headers for the files of this directory, included after
// platform/platform.h: their macros (MAX_PATH, INVALID_HANDLE_VALUE, ...)
// would otherwise rename the declarations of that header.
#pragma once

#include "platform/platform.h"

namespace platform::win32 {

// The header's constants, taken before the Windows macros hide their names.
inline constexpr std::size_t kMaxPath = MAX_PATH;
inline constexpr std::uint32_t kDirectoryAttribute = FILE_ATTRIBUTE_DIRECTORY;
inline constexpr std::uint32_t kPrereleaseFlag = VS_FF_PRERELEASE;

}  // namespace platform::win32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: these rely on its types.
#include <shlwapi.h>
#include <winver.h>

// The header mirrors these of the system; they must agree.
static_assert(platform::win32::kMaxPath == MAX_PATH);
static_assert(platform::win32::kDirectoryAttribute == FILE_ATTRIBUTE_DIRECTORY);
static_assert(platform::win32::kPrereleaseFlag == VS_FF_PRERELEASE);
static_assert(sizeof(::VS_FIXEDFILEINFO) == sizeof(platform::VS_FIXEDFILEINFO));
static_assert(sizeof(::WIN32_FIND_DATAA::cFileName) ==
              sizeof(platform::WIN32_FIND_DATAA::cFileName));
