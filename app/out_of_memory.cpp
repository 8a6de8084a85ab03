// Exhausted memory ends the run with one line and status -1. The counting
// threads hand what they raise to the walk's thread, so it arrives here
// whichever thread ran out.
#include "app/out_of_memory.h"

#include <cstring>
#include <new>

#include "app/console.h"
#include "platform/platform.h"
#include "util/hresult_error.h"

namespace {

// Written without allocating: there may be nothing left to allocate.
void ReportOutOfMemory() {
  constexpr const char* kMessage = "quorrel: out of memory\n";
  platform::WriteStderr(kMessage, std::strlen(kMessage));
}

}  // namespace

int QuorrelMainOrOutOfMemory(int argc, const char* const* argv) {
  try {
    return QuorrelMain(argc, argv);
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
  } catch (const CHResultError& error) {
    // The string routines' own form of exhausted memory; any other failure
    // they raise ends the process as it always has.
    if (error.hresult() != E_OUTOFMEMORY) throw;
    ReportOutOfMemory();
  }
  return -1;
}
