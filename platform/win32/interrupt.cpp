// The interrupt on Windows: Ctrl+C or Ctrl+Break in the console, caught once.
#include <atomic>

#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace platform {

namespace {

std::atomic<bool> g_interrupted{false};

// Runs on a thread of its own that the system starts. A second interrupt is
// left to the system's handler, which ends the process.
BOOL WINAPI NoteInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return g_interrupted.exchange(true) ? FALSE : TRUE;
}

}  // namespace

void CatchInterrupt() { SetConsoleCtrlHandler(NoteInterrupt, TRUE); }

bool Interrupted() { return g_interrupted.load(); }

}  // namespace platform
