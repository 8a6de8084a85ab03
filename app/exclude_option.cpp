// The value of /exclude: one pattern, or "@FILE" for the patterns of a file.
#include <cinttypes>

#include "app/console.h"
#include "platform/platform.h"
#include "walk/exclude/exclude_list.h"

namespace {

constexpr const char* kAccepted =
    "/exclude takes a .gitignore pattern without \"!\", or @FILE with one a line";

// Reads the whole of `path` into `text`; on false, `*error` is the system's
// code. Like every file the program reads, it must be a regular file: a FIFO
// or a device would block the run or never end.
bool ReadPatternFile(const std::string& path, std::string* text, int* error) {
  platform::CInputFile file;
  if (file.Open(path.c_str()) && platform::ReadToEnd(file, text)) return true;
  *error = file.error();
  return false;
}

}  // namespace

void CConsole::ParseExclude(const std::string& value) {
  if (!excludes) excludes = std::make_shared<CExcludeList>();
  PatternError error = PatternError::kNone;
  if (value.empty() || value[0] != '@') {
    // A pattern given here is read as one line of a pattern file would be,
    // so that it leaves out what the same line leaves out there.
    if (!excludes->Add(TrimTrailingSpaces(value), &error))
      UsageError("invalid /exclude pattern \"%s\": %s; %s", value.c_str(),
                 DescribePatternError(error), kAccepted);
    return;
  }
  const std::string file = value.substr(1);
  std::string text;
  int code = 0;
  if (!ReadPatternFile(file, &text, &code)) {
    UsageError("cannot read the /exclude file \"%s\": %s", file.c_str(),
               platform::ErrorDescription(code).c_str());
    return;
  }
  for (const CPatternLine& line : ReadPatternLines(text)) {
    if (!excludes->Add(line.pattern, &error)) {
      UsageError("invalid /exclude pattern \"%s\" (%s, line %" PRIu64 "): %s; %s",
                 line.pattern.c_str(), file.c_str(), static_cast<std::uint64_t>(line.number),
                 DescribePatternError(error), kAccepted);
      return;
    }
  }
}
