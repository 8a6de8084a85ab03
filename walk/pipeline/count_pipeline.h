// Counts files on worker threads while every output keeps the order, and
// the timing, of a one-thread run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/byte_stream.h"
#include "engine/languages.h"
#include "engine/line_stats.h"
#include "walk/source/source.h"

// One file on its way through the pipeline.
struct CFileJob {
  std::string path;                         // what is opened, and named in an error message
  std::string name;                         // what its statistics block is headed with
  CEntryKey key;                            // what the source finds it by, besides the path
  SourceLanguage language = LANGUAGE_NONE;  // what its extension makes it
  const CLanguage* syntax = nullptr;        // under /type: what it is counted by
  CLineStats stats;
  CReadError error;  // why counting failed
  bool counted = false;
  bool absent = false;  // not counted, and passed over without a word
  bool binary = false;  // under /type: not text, so not counted
};

// A counter that threads sleep on until it changes. (std::atomic::wait is
// not used for this: some C++ libraries lose its wake-ups.)
class CWakeSignal {
 public:
  std::uint32_t Load() const { return value_.load(); }
  // Sleeps until the counter is no longer `seen`.
  void WaitWhile(std::uint32_t seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return value_.load() != seen; });
  }
  // Changes the counter and wakes every sleeper.
  void Raise() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      value_.fetch_add(1);
    }
    changed_.notify_all();
  }

 private:
  std::atomic<std::uint32_t> value_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
};

// The number of threads to count with: one per processor the process may
// use, but no more than can each hold a file open within the process's limit
// of open files, beside the walk's own listing.
unsigned CountingThreadCount();

// The walk queues files and output actions in walk order; worker threads
// count the files; whichever thread completes the step everything waits for
// consumes the steps that are ready, in order. The queue is a ring of a
// fixed number of steps, so memory stays bounded however large the tree.
class CCountPipeline {
 public:
  // `consume` receives every file, in the order the files were queued, once
  // it has been counted (or has failed). With `threads` of 1 everything runs
  // on the calling thread. An error raised by counting or by `consume`, on
  // any thread, stops the pipeline and is raised again on the walk's thread
  // by the next Count, Then or Drain (Publish may raise it directly, as it
  // consumes too). Files are read from `source`.
  CCountPipeline(unsigned threads, std::function<void(CFileJob&)> consume,
                 CSource& source = FileSystemSource());
  // Waits until everything queued has been consumed.
  ~CCountPipeline();
  CCountPipeline(const CCountPipeline&) = delete;
  CCountPipeline& operator=(const CCountPipeline&) = delete;

  // Queues the counting of a file.
  void Count(std::string path, std::string name, const CEntryKey& key = {},
             SourceLanguage language = LANGUAGE_NONE, const CLanguage* syntax = nullptr);
  // Queues `action`, to run once everything queued before it has been consumed.
  void Then(std::function<void()> action);
  // Hands everything queued so far to the workers at once.
  void Publish();
  // Returns once everything queued so far has been consumed.
  void Drain();

 private:
  struct Step {
    CFileJob job;
    std::function<void()> action;  // set for a step that is no file
    std::atomic<bool> done{false};
    // The number of the file step the slot holds: a worker that claimed an
    // output step finds another number here (or kNoFile) and passes over it,
    // since such a step may be consumed and its slot reused before the
    // worker looks.
    std::atomic<std::uint64_t> fileNumber{kNoFile};
  };
  static constexpr std::uint64_t kNoFile = ~std::uint64_t{0};
  // Keeps the fields on either side of it on different cache lines. A field
  // that one thread writes often slows every other thread's reads of the
  // fields on its line: the walk's count of steps beside the mark the idle
  // workers watch cost a run on 15 cores a twentieth of its time. (A gap,
  // not alignas, for the reason given below.)
  struct CacheLineGap {
    char bytes[64];
  };
  // A worker, as those that wake it see it: whether it sleeps, and its own
  // signal. (Not aligned to a cache line: the aligned operator new of some
  // C++ libraries for Windows frees what it did not allocate. Its signal
  // keeps two apart anyway.)
  struct Sleeper {
    std::atomic<bool> asleep{false};
    CWakeSignal wakeUp;
  };

  Step& NextFreeStep();
  void Queued();
  void Work(Sleeper& self);
  bool TakeStep();
  void CountStep(std::uint64_t number);
  void CountJob(CFileJob& job);
  bool ReadFile(CFileJob& job);
  bool WaitForAFileToClose(std::uint64_t leftBefore);
  void ConsumeReadySteps();
  void WaitForConsumed(std::uint64_t target);
  void Fail();
  void RethrowFailure();

  std::function<void(CFileJob&)> consume_;
  CSource& source_;
  std::size_t ringSize_;
  bool threaded_;
  std::unique_ptr<Step[]> ring_;
  std::atomic<bool> stopping_{false};
  [[maybe_unused]] CacheLineGap gap0_;
  // The walk's own.
  std::uint64_t queued_ = 0;        // steps written by the walk
  std::uint64_t fileStepsEnd_ = 0;  // the steps up to the last file among them
  [[maybe_unused]] CacheLineGap gap1_;
  std::atomic<std::uint64_t> published_{0};  // steps the workers may take
  [[maybe_unused]] CacheLineGap gap2_;
  // The next step a thread takes. It falls behind `consumed_` where a
  // consumer passes output steps that no thread has taken yet; those are
  // taken later, and passed over (see Step::fileNumber).
  std::atomic<std::uint64_t> claimed_{0};
  [[maybe_unused]] CacheLineGap gap3_;
  std::atomic<std::uint64_t> consumed_{0};  // steps consumed, in order
  std::atomic<bool> consuming_{false};      // one thread consumes at a time
  [[maybe_unused]] CacheLineGap gap4_;
  // Wake-ups cost system calls, so a sleeping worker is woken only when
  // steps are published that no worker waiting in the open will take, and
  // the walk sends one at most: each thread that takes a file wakes the
  // next when more steps are published, so the walk's own thread, which the whole
  // run waits for, does not pay for them all.
  void WakeOneIfNoneWaits();
  std::unique_ptr<Sleeper[]> sleepers_;
  std::atomic<unsigned> inTheOpen_{0};  // workers waiting awake for a step
  [[maybe_unused]] CacheLineGap gap5_;
  // The walk waits for `consumedSignal_` to change: it changes when steps are
  // consumed while the walk waits, and when a step fails.
  std::atomic<unsigned> waitingForRoom_{0};
  CWakeSignal consumedSignal_;
  [[maybe_unused]] CacheLineGap gap6_;
  // Files being counted, and how many times a thread has stopped counting
  // one: a file that cannot be opened for want of descriptors while others
  // are open waits for one of them to close and is tried again.
  std::atomic<unsigned> filesOpen_{0};
  std::atomic<std::uint64_t> filesLeft_{0};
  std::atomic<unsigned> waitingForDescriptor_{0};
  CWakeSignal descriptorFreed_;
  [[maybe_unused]] CacheLineGap gap7_;
  // The first error raised while counting or consuming; it ends the
  // pipeline and is raised again on the walk's thread.
  std::atomic<bool> failing_{false};
  std::atomic<bool> failed_{false};
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
};
