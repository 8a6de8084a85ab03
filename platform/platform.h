// The operating-system functions the program relies on. Everything outside
// platform/ reaches the system through this header only; platform/posix/
// implements it for POSIX systems, platform/win32/ over the real Windows
// functions.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform {

// How names compare: Windows ignores the case of letters and takes a backslash and
// "/" alike as separators; POSIX compares bytes and separates with "/" only.
#if defined(_WIN32)
inline constexpr std::size_t MAX_PATH = 260;
inline constexpr char kPathSeparator = '\\';
inline constexpr bool kNamesIgnoreCase = true;
inline constexpr bool kBackslashSeparates = true;
#else
inline constexpr std::size_t MAX_PATH = 4096;
inline constexpr char kPathSeparator = '/';
inline constexpr bool kNamesIgnoreCase = false;
inline constexpr bool kBackslashSeparates = false;
#endif

// ---- Paths -----------------------------------------------------------------

// Copies the current directory into `buffer` (of `size` bytes) and returns its
// length; returns 0 and leaves "." in the buffer when it cannot be had.
std::size_t GetCurrentDirectoryA(std::size_t size, char* buffer);

// Returns true when `path` is relative.
bool PathIsRelativeA(const char* path);

// Appends `more` to the path in `buffer` (a MAX_PATH buffer) with one
// separator between them, folding "." and ".." components of `more`
// lexically. Returns false and leaves the buffer unchanged when the result
// would not fit.
bool PathAppendA(char* buffer, const char* more);

// Returns true when a file or directory named `path` exists (links followed).
bool PathFileExistsA(const char* path);

// Returns true when `path` names an existing directory (links followed).
bool PathIsDirectoryA(const char* path);

// Returns true when `path` itself is a symbolic link (on Windows, any
// reparse point), whatever it leads to.
bool PathIsSymbolicLink(const char* path);

// Returns a pointer to the dot that starts the extension of the last
// component of `path`, or to its terminating NUL when there is none.
const char* PathFindExtensionA(const char* path);

// ---- Directory listing -----------------------------------------------------

inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
// Set beside the kind of what it leads to for a symbolic link (on Windows,
// also a junction): the entry itself is no directory.
inline constexpr std::uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

// One listed entry: its attributes (of what it leads to, links followed,
// with FILE_ATTRIBUTE_REPARSE_POINT for a link) and its bare name.
struct WIN32_FIND_DATAA {
  std::uint32_t dwFileAttributes;
  char cFileName[MAX_PATH];
};

using HANDLE = void*;
// The value Windows gives it, all bits set.
inline const HANDLE INVALID_HANDLE_VALUE =
    reinterpret_cast<HANDLE>(~std::uintptr_t{0});  // NOLINT(performance-no-int-to-ptr)

// Starts listing `pattern`: "DIR/*.*" or "DIR/*" lists every entry of DIR,
// "." and ".." included; any other pattern lists the one entry it names.
// Entries come sorted as NTFS sorts them. Returns INVALID_HANDLE_VALUE when
// there is nothing to list.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);

// Fills `data` with the next entry; returns false when none is left.
bool FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data);

// Ends a listing started by FindFirstFileA.
void FindClose(HANDLE handle);

// Returns true when the name `a` comes before `b` in a listing of this
// platform (POSIX: bytes compared with ASCII letters upper-cased, ties by the
// raw bytes). Listings that do not come from FindFirstFileA are sorted with it.
bool ListingNameLess(const char* a, const char* b);

// Fills `data` with the one entry that the path of a file or directory names,
// as a listing would report it; the path is taken literally, so a "*" in it
// is part of a name. Returns false when there is no such entry to list.
bool FindFileEntry(const char* path, WIN32_FIND_DATAA* data);

// Returns true when the directory `path` can be listed now; otherwise false
// with the system error code, as CInputFile gives one, in `*error`.
bool CanListDirectory(const char* path, int* error);

// Identifies a directory, so a walk can tell one it is already inside.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Fills `id` for `path` (links followed); returns false when it cannot.
bool GetFileIdentity(const char* path, FileIdentity* id);

// ---- Reading files ---------------------------------------------------------

// The error code of a path that, once open, is no regular file (a device, a
// FIFO, a socket): such a file is never read.
inline constexpr int kNotRegularFileError = -1;

// A file opened for sequential reading, closed when the object goes.
class CInputFile {
 public:
  CInputFile() = default;
  ~CInputFile();
  CInputFile(const CInputFile&) = delete;
  CInputFile& operator=(const CInputFile&) = delete;

  // Opens `path` for reading; on false, error() tells why. What is open must
  // be a regular file: whatever was listed under the path may have been
  // replaced since.
  bool Open(const char* path);
  // Stores the size of the open file as stored on disk; false when unknown.
  bool Size(std::int64_t* size);
  // Reads up to `capacity` bytes: the count read, 0 at the end, -1 on error.
  std::int64_t Read(char* buffer, std::size_t capacity);
  // The system error code of the last failure.
  int error() const { return error_; }

 private:
  std::intptr_t handle_ = -1;
  std::int64_t size_ = -1;  // learnt with the kind of file, when it is opened
  int error_ = 0;
};

// Reads the rest of the open `file` onto the end of `text`; on false,
// file.error() tells why.
inline bool ReadToEnd(CInputFile& file, std::string* text) {
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  for (;;) {
    const std::size_t at = text->size();
    text->resize(at + kPiece);
    const std::int64_t got = file.Read(text->data() + at, kPiece);
    text->resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
    if (got <= 0) return got == 0;
  }
}

// Returns the standard description of a system error code.
inline std::string ErrorDescription(int code) {
  return code == kNotRegularFileError ? "Not a regular file" : std::strerror(code);
}

// True when the last failure of this layer on this thread was for want of
// file descriptors or handles (for the process or for the whole system).
bool OutOfFileHandles();
// True when a CInputFile error code is that want.
inline bool IsOutOfFileHandles(int code) { return code == EMFILE || code == ENFILE; }

// How many more files this process may hold open at once, beyond those it
// holds now; SIZE_MAX when the system sets no such limit.
std::size_t FreeFileHandles();

#if !defined(_WIN32)
// For tests: `hook` is called with the path at the start of every
// CInputFile::Open, so a test can change the file between its listing and
// its opening. Null (the default) calls nothing. (The tests that use it do
// not run on Windows.)
void SetOpenHookForTesting(void (*hook)(const char* path));
#endif

// ---- Console ---------------------------------------------------------------

// Prepares the standard streams for the run: a write to a closed pipe must
// fail quietly instead of ending the process.
void InitStandardStreams();

// Writes `size` bytes to standard output and flushes them. Returns 0 when
// every byte was written, else the system's error code (a description
// through ErrorDescription; IsClosedOutput tells a reader that has gone).
int WriteStdout(const char* data, std::size_t size);
// True when `code`, from WriteStdout, says that nobody reads the output any
// more: a pipe closed by its reader.
bool IsClosedOutput(int code);
// Writes `size` bytes to standard error and flushes them; failures are
// ignored, as there is nowhere left to tell of them.
void WriteStderr(const char* data, std::size_t size);

// Converts `length` bytes of `text` in place from the ANSI to the OEM code
// page; returns false (see GetLastError) when the conversion fails.
bool CharToOemBuffA(char* text, std::uint32_t length);

// The system's last error code after a failed call of this layer.
std::uint32_t GetLastError();

// Makes standard output carry the bytes written to it unchanged (no CR put
// before a line feed), for the documents of the machine formats.
void SetBinaryStdout();

// Returns true when standard error is a terminal that a person watches.
bool StderrIsTerminal();

// Returns the width in columns of the terminal on standard error, or 0 when
// it cannot be told.
int StderrTerminalWidth();

// Catches the interrupt (Ctrl+C, SIGINT) from now on: the first one is
// only noted, so that the run can close what it writes; a second one ends
// the process as an interrupt does.
void CatchInterrupt();
// Returns true once an interrupt has been caught.
bool Interrupted();

// Returns the name or path `name`, in the system's code page, as UTF-8. On
// POSIX names are bytes and are returned unchanged.
std::string NameToUtf8(const std::string& name);

// ---- Version resource ------------------------------------------------------

// Copies the full path of the running executable into `buffer`; returns its
// length, or `size` when it did not fit, or 0 on failure.
std::uint32_t GetModuleFileNameA(void* module, char* buffer, std::uint32_t size);

// Returns the size of the version resource of the executable `path`, or 0.
std::uint32_t GetFileVersionInfoSizeA(const char* path, std::uint32_t* handle);

// Copies the version resource of `path` into `data` of `size` bytes.
bool GetFileVersionInfoA(const char* path, std::uint32_t handle, std::uint32_t size, void* data);

// Points `*value` at the record `subBlock` ("\\" for the fixed file info)
// inside a block read by GetFileVersionInfoA.
bool VerQueryValueA(const void* block, const char* subBlock, void** value, std::uint32_t* length);

struct VS_FIXEDFILEINFO {
  std::uint32_t dwSignature;
  std::uint32_t dwStrucVersion;
  std::uint32_t dwFileVersionMS;
  std::uint32_t dwFileVersionLS;
  std::uint32_t dwProductVersionMS;
  std::uint32_t dwProductVersionLS;
  std::uint32_t dwFileFlagsMask;
  std::uint32_t dwFileFlags;
  std::uint32_t dwFileOS;
  std::uint32_t dwFileType;
  std::uint32_t dwFileSubtype;
  std::uint32_t dwFileDateMS;
  std::uint32_t dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

inline constexpr std::uint32_t VS_FF_PRERELEASE = 0x2;

// ---- Memory ----------------------------------------------------------------

// Makes every large block (a megabyte or more) go back to the system as soon
// as it is freed. Otherwise each thread's heap may keep the largest blocks it
// has freed, and a run's memory grows with its thread count.
void ReturnLargeBlocksWhenFreed();

// ---- Processors ------------------------------------------------------------

// Returns how many processors this process may run on (at least 1).
unsigned AvailableProcessorCount();

// Tells the processor that this thread waits in a loop for another one: it
// spends less power and leaves the core's resources to its sibling thread.
void CpuRelax();

// ---- Sizes -----------------------------------------------------------------

// Writes `value` as a short size text ("968 bytes", "1.50 KB") into `buffer`.
char* StrFormatByteSizeA(std::int64_t value, char* buffer, std::uint32_t size);

}  // namespace platform
