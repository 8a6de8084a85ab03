// Helpers shared by the tests, for the Windows build: names are taken in the
// ANSI code page, as the program takes them, files are made through long
// paths, so a test can build a tree deeper than the program may go, and the
// program runs as a child process of its own.
#include "test_util_win32.h"

#include "test_util.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <thread>

namespace {

// Supplies the Windows side of the test helpers: paths, files, child processes and objects that
// hold a system resource for a scope. Fail turns the thread's last error code into an exception,
// so the code must still be the one of the failed call when Fail runs. RunQuorrel calls
// RunProgram, which lets RunProgramRaw start the child and collect its bytes, then turns CRLF into
// LF. RunProgramRaw builds the command line with AppendArgument and empties the pipes with Drain.
// DrivePath converts paths that start with a slash before they reach the ANSI calls.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + " failed (error " + std::to_string(GetLastError()) + ")");
}

std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Returns `path` (in the ANSI code page) as a wide path; a drive path gets the
// "\\?\" prefix that lifts the MAX_PATH limit.
std::wstring LongPath(const std::string& path) {
  std::string native = Backslashed(path);
  int n = MultiByteToWideChar(CP_ACP, 0, native.c_str(), -1, nullptr, 0);
  // n counts the terminating null, which the string must not include: "C:\a" gives n = 5 and four
  // characters. An empty path or a failed conversion gives an empty string.
  std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_ACP, 0, native.c_str(), -1, wide.data(), n);
  // The prefix turns off the system's own path parsing, which is why the slashes were turned into
  // backslashes first. Relative paths stay without it.
  if (wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\') wide.insert(0, L"\\\\?\\");
  return wide;
}

// Removes `path` (a wide long path) and everything below it; a read-only
// file is made writable first.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      // Following these two entries would recurse into the same directory or climb out of the
      // tree.
      if (name == L"." || name == L"..") continue;
      std::wstring child = path + L"\\" + name;
      // Clears the read-only attribute, which would make the deletion fail.
      SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(child);
      else
        DeleteFileW(child.c_str());
    } while (FindNextFileW(find, &data));
    // The search handle keeps the directory in use, so it has to be closed before
    // RemoveDirectoryW.
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

// Quotes one argument so the child's run-time splits it back out unchanged:
// backslashes count only in front of a quote.
void AppendArgument(std::string& line, const std::string& arg) {
  if (!line.empty()) line += ' ';
  // An empty argument must take the quoted path and become "", or it would vanish from the child's
  // list. Backslashes alone need no quoting.
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
    line += arg;
    return;
  }
  line += '"';
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and one more escapes the quote itself: one backslash
    // and a quote come out as three backslashes and a quote. Before any other character the run is
    // written as it stands.
    if (c == '"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  // The closing quote follows, so trailing backslashes are doubled to keep them from escaping it.
  line.append(backslashes * 2, '\\');
  line += '"';
}

// Reads `pipe` to its end.
std::string Drain(HANDLE pipe) {
  // Reading stops at the end of a file or once the last write end of a pipe is closed. The handle
  // is closed here, so the caller must not use it again.
  std::string text;
  char buffer[65536];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
  CloseHandle(pipe);
  return text;
}

}  // namespace

std::string DrivePath(const std::string& path) {
  // Drive paths, relative paths and the empty string pass through unchanged.
  if (path.empty() || path[0] != '/') return path;
  using ToDos = wchar_t*(__cdecl*)(const char*);
  // Wine's kernel32 exports this function and Windows' own does not, so it is looked up at run
  // time instead of linked.
  auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (toDos != nullptr) {
    if (wchar_t* wide = toDos(path.c_str())) {
      char narrow[MAX_PATH * 2];
      int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
      // The wide name was allocated on the process heap and belongs to the caller.
      HeapFree(GetProcessHeap(), 0, wide);
      if (n > 0) return narrow;
    }
  }
  // Without a usable answer, "/tmp/a" becomes "Z:\tmp\a".
  return "Z:" + Backslashed(path);
}

ScopedTempDir::ScopedTempDir() {
  char base[MAX_PATH];
  DWORD length = GetTempPathA(MAX_PATH, base);
  // Zero is a failure; a value of MAX_PATH or more is the size the buffer would have needed.
  if (length == 0 || length >= MAX_PATH) Fail("GetTempPathA");
  std::string root = base;
  if (root.back() == '\\') root.pop_back();
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    // The process id keeps parallel test programs apart, and the attempt number moves the tick
    // count on: 5000, then 5001. Only a name already taken leads to another try.
    std::string candidate = root + "\\quorrel-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(GetTickCount() + attempt);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) Fail("CreateDirectoryA " + candidate);
  }
  Fail("CreateDirectoryA");
}

ScopedTempDir::~ScopedTempDir() { RemoveTree(LongPath(path_)); }

std::string ScopedTempDir::Join(const std::string& relative) const {
  return path_ + "\\" + Backslashed(relative);
}

void MakeDirs(const std::string& path) {
  std::wstring wide = LongPath(path);
  // Each directory from the first one below the drive's root.
  const std::size_t drive = wide.find(L":\\");
  // In "\\?\C:\a\b" the colon is at 5, so the search starts at 7, just past the root, and the
  // first directory made is "\\?\C:\a". The loop ignores failures, as most parents exist already;
  // the last call below reports a path that could not be made.
  const std::size_t start = drive == std::wstring::npos ? 0 : drive + 2;
  for (std::size_t at = wide.find(L'\\', start); at != std::wstring::npos;
       at = wide.find(L'\\', at + 1))
    CreateDirectoryW(wide.substr(0, at).c_str(), nullptr);
  if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    Fail("CreateDirectoryW " + path);
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::string native = Backslashed(path);
  std::size_t slash = native.find_last_of('\\');
  // A slash at index 2 or less, as in "C:\file", leaves only the drive's root, which needs no
  // creating.
  if (slash != std::string::npos && slash > 2) MakeDirs(native.substr(0, slash));
  HANDLE file = CreateFileW(LongPath(native).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("CreateFileW " + native);
  DWORD written = 0;
  bool ok =
      contents.empty() ||
      (::WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
       written == contents.size());
  CloseHandle(file);
  if (!ok) Fail("WriteFile " + native);
}

std::string ReadWholeFile(const std::string& path) {
  std::string native = DrivePath(path);
  HANDLE file = CreateFileA(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened reads as empty, so a caller cannot tell it from an empty one.
  if (file == INVALID_HANDLE_VALUE) return "";
  return Drain(file);
}

// Windows has no root whose reads permission bits cannot stop.
bool RunningAsRoot() { return false; }

// Returns the child's output byte for byte, with its CRs kept.
RunResult RunProgramRaw(const std::string& program, const std::vector<std::string>& args,
                        const RunOptions& options) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) Fail("CreatePipe");
  if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) Fail("CreatePipe");
  // Only the child's ends may be inherited, or the parent's reads never end.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE output = outWrite;
  if (options.stdoutUnwritable) {
    // The handle is opened for reading only, so the child gets a valid standard output whose
    // writes all fail.
    output = CreateFileA(options.stdoutPath.empty() ? "NUL" : DrivePath(options.stdoutPath).c_str(),
                         GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) Fail("CreateFileA " + options.stdoutPath);
  } else if (!options.stdoutPath.empty()) {
    output = CreateFileA(DrivePath(options.stdoutPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                         &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) Fail("CreateFileA " + options.stdoutPath);
  }
  // The child finds its standard input at the end at once and cannot wait on the test's own.
  HANDLE input = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);

  std::string line;
  AppendArgument(line, DrivePath(program));
  for (const std::string& arg : args) AppendArgument(line, arg);

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process = {};
  std::string directory = DrivePath(options.workingDirectory);
  BOOL started =
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  // Saved now, because the CloseHandle calls below may replace the last error before it is
  // reported.
  DWORD startError = GetLastError();
  // The parent's write ends must go before draining starts, or the reads would wait for ever.
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (output != outWrite) CloseHandle(output);
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);

  RunResult result;
  if (options.stdoutClosed) {
    CloseHandle(outRead);
    outRead = INVALID_HANDLE_VALUE;
  }
  // Standard error is read on a second thread, so the child cannot block on one full pipe while
  // the parent waits on the other.
  std::thread errReader([&] { result.err = Drain(errRead); });
  if (outRead != INVALID_HANDLE_VALUE) result.out = Drain(outRead);
  errReader.join();
  // Checked after the join, since throwing past a joinable thread would end the process.
  if (!started) {
    SetLastError(startError);
    Fail("CreateProcessA " + line);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // An exit status of -1 arrives as 0xFFFFFFFF and reads back as -1.
  result.status = static_cast<int>(code);
  return result;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
  // Checks that each line feed follows a CR, then drops that CR: "a\r\nb" becomes "a\nb". A bare
  // line feed fails the test but is kept, and so is a CR with no line feed after it.
  RunResult result = RunProgramRaw(program, args, options);
  for (std::string* text : {&result.out, &result.err}) {
    std::string lf;
    lf.reserve(text->size());
    for (std::size_t i = 0; i < text->size(); ++i) {
      const char c = (*text)[i];
      if (c == '\n' && (i == 0 || (*text)[i - 1] != '\r'))
        ADD_FAILURE() << "a line feed without CR at byte " << i << " of " << *text;
      if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') continue;
      lf += c;
    }
    *text = std::move(lf);
  }
  return result;
}

RunResult RunQuorrel(const std::vector<std::string>& args, const RunOptions& options) {
  return RunProgram(QUORREL_BINARY, args, options);
}

void CopyWithVersionResource(const std::string& from, const std::string& to, const void* block,
                             std::size_t size) {
  if (!CopyFileA(DrivePath(from).c_str(), to.c_str(), FALSE)) Fail("CopyFileA " + to);
  // The program's only resource is its version, so deleting every resource
  // removes just that one.
  HANDLE update = BeginUpdateResourceA(to.c_str(), TRUE);
  if (update == nullptr) Fail("BeginUpdateResourceA " + to);
  // A null block adds nothing, which leaves the copy without any resource.
  if (block != nullptr &&
      !UpdateResourceA(update, MAKEINTRESOURCEA(16) /* RT_VERSION */, MAKEINTRESOURCEA(1),
                       MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), const_cast<void*>(block),
                       static_cast<DWORD>(size))) {
    // TRUE discards the pending changes; the FALSE below writes them to the file.
    EndUpdateResourceA(update, TRUE);
    Fail("UpdateResourceA " + to);
  }
  if (!EndUpdateResourceA(update, FALSE)) Fail("EndUpdateResourceA " + to);
}

ScopedLockedFile::ScopedLockedFile(const std::string& path)
    : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {
  if (handle_ == INVALID_HANDLE_VALUE) Fail("CreateFileA " + path);
}

ScopedLockedFile::~ScopedLockedFile() { CloseHandle(handle_); }

bool CanOpenForWriting(const std::string& path) {
  // Sharing both ways keeps this probe from clashing with handles that allow writers.
  // OPEN_EXISTING neither creates nor empties the file, and a missing one gives false.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

ScopedNamedPipe::ScopedNamedPipe()
    : path_("\\\\.\\pipe\\quorrel-test-" + std::to_string(GetCurrentProcessId())),
      handle_(CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096,
                               0, nullptr)) {
  if (handle_ == INVALID_HANDLE_VALUE) Fail("CreateNamedPipeA " + path_);
}

ScopedNamedPipe::~ScopedNamedPipe() { CloseHandle(handle_); }
