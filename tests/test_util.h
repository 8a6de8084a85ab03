// Helpers shared by the tests: a temporary directory, fixture files, and a
// runner for the built program.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

// True in a build checked by a sanitizer. Such a run checks memory through
// pipes of its own, so it cannot run out of descriptors the way the program
// may.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScopedTempDir {
 public:
  ScopedTempDir();
  // The same, made under `parent` instead (POSIX only).
  explicit ScopedTempDir(const std::string& parent);
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }
  // Returns path() joined with `relative`.
  std::string Join(const std::string& relative) const;

 private:
  std::string path_;
};

// Returns `path` with every '/' turned into the system's separator, as a
// user of that system types a relative path.
inline std::string SystemPath(std::string path) {
#if defined(_WIN32)
  for (char& c : path)
    if (c == '/') c = '\\';
#endif
  return path;
}

// Returns the real name of `path`, links and dot components resolved; empty
// when it has none.
inline std::string RealPath(const std::string& path) {
  char real[4096];
#if defined(_WIN32)
  return _fullpath(real, path.c_str(), sizeof real) ? real : "";
#else
  return realpath(path.c_str(), real) ? real : "";
#endif
}

// Writes `contents` to `path`, creating missing parent directories.
void WriteFile(const std::string& path, const std::string& contents);

// Creates the directory `path` and its missing parents.
void MakeDirs(const std::string& path);

// Returns the whole contents of `path`.
std::string ReadWholeFile(const std::string& path);

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
};

struct RunOptions {
  std::string workingDirectory;  // empty: the test's own
  bool unprivileged = false;     // run as user and group 65534 when root (see OtherUserDir)
  std::string stdoutPath;        // non-empty: standard output goes to this file
  // Standard output is a pipe that nobody reads: its reader has gone.
  bool stdoutClosed = false;
  // Standard output is a file open for reading only, so every write to it
  // fails as an I/O error would (with stdoutPath, that file).
  bool stdoutUnwritable = false;
};

inline RunOptions InDirectory(const std::string& directory) {
  RunOptions options;
  options.workingDirectory = directory;
  return options;
}
inline RunOptions StdoutTo(const std::string& path) {
  RunOptions options;
  options.stdoutPath = path;
  return options;
}

// Runs `program` with `args` and returns what it wrote and its exit status.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});

// Runs the built quorrel with `args`.
RunResult RunQuorrel(const std::vector<std::string>& args, const RunOptions& options = {});

// True when the tests run as root (where permission bits do not stop a read).
bool RunningAsRoot();

// A temporary directory that the other user of unprivileged runs (65534, when
// the tests run as root) can reach, with a copy of the built program in it.
// That user cannot enter the checkout, the build tree or TMPDIR when any of
// them lies in a private (0700) directory, such as root's home; so the
// directory is made with mkdtemp under /tmp, whatever TMPDIR says, and opened
// to everyone (0755), and a test puts the program and every file the run
// reads in it. Removed with everything in it when the object goes. POSIX only.
class OtherUserDir {
 public:
  OtherUserDir();

  const std::string& path() const { return dir_.path(); }
  std::string Join(const std::string& relative) const { return dir_.Join(relative); }
  // The copy of the built program.
  const std::string& program() const { return program_; }

  // Lets the other user read every file and enter every directory below
  // path(), whatever the umask made them. Call it once the test has written
  // its files, before it takes permissions away from some of them.
  void OpenToOtherUser() const;

  // Runs `command` (its first word the program, found on PATH unless it is a
  // path) as the other user when the tests run as root, as the tests' own
  // user otherwise.
  RunResult Run(const std::vector<std::string>& command) const;

 private:
  ScopedTempDir dir_;
  std::string program_;
};
