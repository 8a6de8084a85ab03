// The output channel: every message of the program is gated by the display
// level, formatted once, converted for the console, written and flushed.
#include "app/console.h"

#include <cstdarg>
#include <new>

#include "platform/platform.h"
#include "util/hresult_error.h"
#include "util/output_error.h"
#include "util/string_format.h"

CConsole g_console;

void CConsole::Write(Channel channel, std::string text) {
  switch (channel) {
    case Channel::kOutput:
      break;
    case Channel::kError:
      // The line feeds around an error message keep it on a line of its own,
      // even right after a run of progress dots.
      text.insert(text.begin(), '\n');
      text.push_back('\n');
      break;
    case Channel::kNotice:
      // Written before any other output, so no line feed is needed before it.
      text.insert(0, "quorrel: ");
      text.push_back('\n');
      break;
  }
  // The conversion works in place over the text and its terminator.
  if (!platform::CharToOemBuffA(text.data(), static_cast<std::uint32_t>(text.size() + 1)))
    throw CHResultError(HResultFromWin32(platform::GetLastError()));
  if (channel != Channel::kOutput) {
    platform::WriteStderr(text.data(), text.size());
    return;
  }
  // An output that takes no more ends the run: going on would report a
  // truncated result as a success.
  if (const int code = platform::WriteStdout(text.data(), text.size()))
    throw COutputError(code, platform::IsClosedOutput(code));
}

void CConsole::PrintV(std::uint32_t level, Channel channel, const char* format, va_list args) {
  // Nothing is formatted for a message that is not shown.
  if (displayLevel < level) return;
  Write(channel, StringFormatV(format, args));
}

void CConsole::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintV(DISPLAY_NORMAL, Channel::kOutput, format, args);
  va_end(args);
}

void CConsole::PrintLevel(std::uint32_t level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintV(level, Channel::kOutput, format, args);
  va_end(args);
}

void CConsole::PrintError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintV(DISPLAY_NORMAL, Channel::kError, format, args);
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
  Write(Channel::kOutput, std::move(copy));
}

void CConsole::PrintNotice(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PrintV(DISPLAY_NORMAL, Channel::kNotice, format, args);
  va_end(args);
}

void CConsole::UsageError(const char* format, ...) {
  if (usageError_) return;
  va_list args;
  va_start(args, format);
  usageError_ = StringFormatV(format, args);
  va_end(args);
}
