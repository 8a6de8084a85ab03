// The output channel: every message of the program is gated by the display
// level, formatted once, converted for the console, written and flushed.
#include <cstdarg>
#include <new>

#include "app/console.h"
#include "app/string_format.h"
#include "platform/hresult_error.h"
#include "platform/platform.h"

CConsole g_console;

void CConsole::Write(bool toError, std::string text) {
  // The conversion works in place over the text and its terminator.
  if (!platform::CharToOemBuffA(text.data(), static_cast<std::uint32_t>(text.size() + 1)))
    throw CHResultError(HResultFromWin32(platform::GetLastError()));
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

void CConsole::Print(const char* format, ...) {
  if (displayLevel < DISPLAY_NORMAL) return;
  va_list args;
  va_start(args, format);
  std::string text = StringFormatV(format, args);
  va_end(args);
  Write(false, std::move(text));
}

void CConsole::PrintLevel(std::uint32_t level, const char* format, ...) {
  if (displayLevel < level) return;
  va_list args;
  va_start(args, format);
  std::string text = StringFormatV(format, args);
  va_end(args);
  Write(false, std::move(text));
}

void CConsole::PrintError(const char* format, ...) {
  if (displayLevel < DISPLAY_NORMAL) return;
  va_list args;
  va_start(args, format);
  std::string text = StringFormatV(format, args);
  va_end(args);
  Write(true, std::move(text));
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
