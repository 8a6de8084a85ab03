// How many bytes of blobs the counting threads may hold at once: libgit2
// reads a blob whole, so without a bound every thread held its own, and a
// run's memory grew with the thread count.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

class CBlobBudget {
 public:
  explicit CBlobBudget(std::uint64_t bytes) : bytes_(bytes) {}

  // Waits until a blob of `size` bytes fits beside those held, then counts
  // it as held. A blob larger than the whole budget waits until no other is
  // held, and is read alone.
  void Acquire(std::uint64_t size);
  // Gives back what Acquire(size) took.
  void Release(std::uint64_t size);

 private:
  const std::uint64_t bytes_;
  std::uint64_t held_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
};
