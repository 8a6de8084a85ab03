// A helper for the tests of directory listing on either system.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

// One listed entry: its name and whether it has the directory bit.
using Listed = std::pair<std::string, bool>;

// Returns every entry that FindFirstFileA and FindNextFileA deliver for
// `pattern`, each first given to `check`; `*found` tells whether
// FindFirstFileA found anything.
template <typename Check>
std::vector<Listed> ListEntries(const std::string& pattern, bool* found, Check check) {
  std::vector<Listed> result;
  platform::WIN32_FIND_DATAA data;
  platform::HANDLE handle = platform::FindFirstFileA(pattern.c_str(), &data);
  if (found != nullptr) *found = handle != platform::INVALID_HANDLE_VALUE;
  if (handle == platform::INVALID_HANDLE_VALUE) return result;
  do {
    check(data);
    result.emplace_back(data.cFileName,
                        (data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (platform::FindNextFileA(handle, &data));
  EXPECT_FALSE(platform::FindNextFileA(handle, &data));  // stays at the end
  platform::FindClose(handle);
  return result;
}
