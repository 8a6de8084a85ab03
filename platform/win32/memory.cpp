// The heap's treatment of large blocks on Windows.
#include "platform/platform.h"

namespace platform {

// The Windows heap already gives blocks of this size to the system on their
// own, and takes them back when they are freed.
void ReturnLargeBlocksWhenFreed() {}

}  // namespace platform
