// Fuzzes the command line: the input is split at NUL bytes into the words of
// an argument vector, each in a buffer of exactly its size, so that a read
// outside an argument is a sanitizer report.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/console.h"
#include "fuzz_check.h"
#include "platform/platform.h"

namespace {

constexpr const char* kTarget = "command_line";
// Every option bit the parser may set; the target fails if any bit outside this mask turns up in
// the flags, so a new option has to be added here too.
constexpr std::uint32_t kAllOptions = OPT_HELP | OPT_NOHEADER | OPT_SUBDIRS | OPT_DISPLAY |
                                      OPT_VERBOSE | OPT_FORMAT | OPT_LANGUAGES | OPT_EXCLUDE |
                                      OPT_GIT | OPT_HISTORY | OPT_TYPE;

// Allocates one byte more than `length` and puts the terminator in the last one, so reading on
// past the NUL leaves the allocation.
std::unique_ptr<char[]> CopyWord(const char* begin, std::size_t length) {
  std::unique_ptr<char[]> word(new char[length + 1]);
  std::memcpy(word.get(), begin, length);
  word[length] = '\0';
  return word;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A missing path prints the help text; the fuzzer's own report goes to
  // standard error and stays.
  const int null = open("/dev/null", O_WRONLY);
  // After dup2 standard output has its own descriptor for the null device, so the first one can be
  // closed. If the open failed, output stays where it was.
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const char* data = reinterpret_cast<const char*>(bytes);
  std::vector<std::unique_ptr<char[]>> words;
  // Takes the program name's place at argv[0], so the fuzzed words start at index 1.
  words.push_back(CopyWord("quorrel", 7));
  bool anyPrefixed = false;
  // Empty words are kept: n NUL bytes give n + 1 words. The four bytes "a", NUL, NUL, "b" give
  // "a", "" and "b"; a NUL at the very end gives a last empty word, and empty input gives one.
  for (std::size_t start = 0;;) {
    const void* nul = std::memchr(data + start, '\0', size - start);
    const std::size_t end =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - data) : size;
    words.push_back(CopyWord(data + start, end - start));
    if (end > start && (data[start] == '/' || data[start] == '-')) anyPrefixed = true;
    if (end == size) break;
    start = end + 1;
  }
  const int argc = static_cast<int>(words.size());
  // The extra element holds the null pointer that ends an argument vector. The pointers are
  // borrowed from `words`, which must outlive the parse.
  std::unique_ptr<const char*[]> argv(new const char*[words.size() + 1]);
  for (std::size_t i = 0; i < words.size(); ++i) argv[i] = words[i].get();
  argv[words.size()] = nullptr;

  // Inputs run one after another in the same process, so the global is reset first; otherwise
  // flags and paths from an earlier input could fail the checks below.
  g_console = CConsole();
  const bool usable = g_console.ParseCommandLine(argc, argv.get());

  if (g_console.displayLevel != DISPLAY_NORMAL && g_console.displayLevel != DISPLAY_VERBOSE)
    FuzzFail(kTarget, "the display level is neither normal nor verbose");
  if (g_console.flags & ~kAllOptions) FuzzFail(kTarget, "a flag outside the option table is set");
  if (g_console.format != FORMAT_TEXT && g_console.format != FORMAT_JSON &&
      g_console.format != FORMAT_CSV && g_console.format != FORMAT_HTML)
    FuzzFail(kTarget, "the format is none of text, json, csv and html");
  // This holds in one direction only: a prefixed word need not set an option, but without one the
  // flags and display level must keep their defaults.
  if (!anyPrefixed && (g_console.flags != 0 || g_console.displayLevel != DISPLAY_NORMAL))
    FuzzFail(kTarget, "an option was taken from a word without a prefix");
  // A version run looks at no path.
  if (usable && !g_console.versionRequested) {
    if (g_console.paths.empty()) FuzzFail(kTarget, "a usable run has no path");
    if (g_console.path != g_console.paths.front().path)
      FuzzFail(kTarget, "the path is not the first of the paths");
    bool anyDirectory = false;
    for (const CPathArgument& argument : g_console.paths) {
      const char* path = argument.path.c_str();
      if (argument.path.empty()) FuzzFail(kTarget, "a usable run has an empty path");
      if (!platform::PathFileExistsA(path)) FuzzFail(kTarget, "a usable path does not exist");
      anyDirectory = anyDirectory || platform::PathIsDirectoryA(path);
    }
    // One directory among the paths is enough, so this can be judged only after the loop has seen
    // them all.
    if ((g_console.flags & OPT_SUBDIRS) && !anyDirectory)
      FuzzFail(kTarget, "sub-directories were asked of paths none of which is a directory");
  }
  return 0;
}
