// The bound on the bytes of blobs in memory at once. A thread that waits here
// waits only for threads that are counting a blob: a blob is given back as
// soon as it is counted, before its file's output is due, so every wait ends.
#include "walk/source/git/blob_budget.h"

void CBlobBudget::Acquire(std::uint64_t size) {
  std::unique_lock<std::mutex> lock(mutex_);
  released_.wait(lock, [&] { return held_ == 0 || held_ + size <= bytes_; });
  held_ += size;
}

void CBlobBudget::Release(std::uint64_t size) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ -= size;
  }
  released_.notify_all();
}
