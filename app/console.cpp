// The output channel: every message of the program is gated by the display
// level, formatted once, converted for the console, written and flushed.
#include <cstdarg>
#include <new>

#include "app/console.h"
#include "app/string_format.h"
#include "platform/hresult_error.h"
#include "platform/platform.h"

CConsole g_console;

void CConsole::Convert(std::string& text) {
  // The conversion works in place over the text and its terminator.
  if (!platform::CharToOemBuffA(text.data(), static_cast<std::uint32_t>(text.size() + 1)))
    throw CHResultError(HResultFromWin32(platform::GetLastError()));
}

void CConsole::Write(bool toError, std::string text) {
  Convert(text);
  if (toError) {
    // The line feeds around an error message keep it on a line of its own,
    // even right after a run of progress dots.
    text.insert(text.begin(), '\n');
    text.push_back('\n');
    platform::WriteStderr(text.data(), text.size());
  } else {
    platform::WriteStdout(text.data(), text.size());
  }
}

void CConsole::PrintV(std::uint32_t level, bool toError, const char* format, va_list args) {
  // Nothing is formatted for a message that is not shown.
  if (displayLevel < level) return;
  Write(toError, StringFormatV(format, args));
}

void CConsole::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintV(DISPLAY_NORMAL, false, format, args);
  va_end(args);
}

void CConsole::PrintLevel(std::uint32_t level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintV(level, false, format, args);
  va_end(args);
}

void CConsole::PrintError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintV(DISPLAY_NORMAL, true, format, args);
  va_end(args);
}

void CConsole::PrintText(const char* text) {
  if (displayLevel < DISPLAY_NORMAL) return;
  if (text == nullptr) throw CHResultError(E_INVALIDARG);
  std::string copy;
  try {
    copy = text;
  } catch (const std::bad_alloc&) {
    throw CHResultError(E_OUTOFMEMORY);
  }
  Write(false, std::move(copy));
}

void CConsole::PrintUsageError(const std::string& line) {
  std::string text = line;
  Convert(text);
  text.push_back('\n');
  platform::WriteStderr(text.data(), text.size());
}
