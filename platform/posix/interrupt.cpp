// The interrupt on POSIX: SIGINT, caught once.
#include <signal.h>

#include <atomic>

#include "platform/platform.h"

namespace platform {

namespace {

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void NoteInterrupt(int) { g_interrupted.store(true); }

}  // namespace

void CatchInterrupt() {
  struct sigaction action = {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  // The handler gives way to the default action at once: a second
  // interrupt ends a run that does not stop soon enough.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

bool Interrupted() { return g_interrupted.load(); }

}  // namespace platform
