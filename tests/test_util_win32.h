// Helpers of the Windows build's tests that have no POSIX counterpart.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "test_util.h"

// Returns the drive path under which Windows sees `path`: under Wine a POSIX
// path (as the build hands over QUORREL_BINARY) becomes the one Wine maps it
// to, Z:\... for the root.
std::string DrivePath(const std::string& path);

// Copies the program `from` to `to` and gives the copy the version resource
// `block` of `size` bytes, or none at all when `block` is null.
void CopyWithVersionResource(const std::string& from, const std::string& to, const void* block,
                             std::size_t size);

// Runs `program` as RunProgram does, but hands back its output as written:
// with the CR LF line ends of text mode. RunProgram checks that every line
// feed came as CR LF and returns the text with line feeds alone, so that the
// expected texts of the tests hold on every system.
RunResult RunProgramRaw(const std::string& program, const std::vector<std::string>& args,
                        const RunOptions& options = {});

// Keeps a file open for writing and shared with no one while the object
// lives, so that every other open of it fails with a sharing violation.
class ScopedLockedFile {
 public:
  explicit ScopedLockedFile(const std::string& path);
  ~ScopedLockedFile();
  ScopedLockedFile(const ScopedLockedFile&) = delete;
  ScopedLockedFile& operator=(const ScopedLockedFile&) = delete;

 private:
  void* handle_;
};

// Returns true when `path` can be opened for writing just now.
bool CanOpenForWriting(const std::string& path);

// A named pipe that exists while the object lives, with no one writing to it.
class ScopedNamedPipe {
 public:
  ScopedNamedPipe();
  ~ScopedNamedPipe();
  ScopedNamedPipe(const ScopedNamedPipe&) = delete;
  ScopedNamedPipe& operator=(const ScopedNamedPipe&) = delete;

  // The pipe's path, \\.\pipe\quorrel-test-<process id>.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  void* handle_;
};
