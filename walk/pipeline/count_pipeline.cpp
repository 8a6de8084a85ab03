// Counts files on worker threads while every output keeps the order, and
// the timing, of a one-thread run.
#include "walk/pipeline/count_pipeline.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/count_file.h"
#include "engine/language/count_typed.h"
#include "platform/platform.h"

namespace {

// Steps in flight per thread: enough to keep every thread busy while one
// slow file holds up the output, and the walk running ahead rather than
// waiting for room (with 64 a run over the Linux sources on 15 cores took a
// fifth longer), few enough to bound the memory.
constexpr std::size_t kStepsPerThread = 256;
// The walk hands work over in batches, so that waking a worker is paid for
// by several files rather than by each one.
constexpr std::uint64_t kPublishBatch = 64;
// How often an idle worker looks for new work before it sleeps. The walk
// hands work over every few microseconds, and waking a sleeping thread costs
// the walk more than that, so a short wait in the open pays.
constexpr int kSpinsBeforeSleep = 4000;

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

}  // namespace

// The machinery behind the six operations: the ring of steps, the workers,
// and the signals they wait on.
class CCountPipeline::CImpl {
 public:
  CImpl(unsigned threads, std::function<void(CFileJob&)> consume, CSource& source);
  ~CImpl();

  void Count(std::string path, std::string name, const CEntryKey& key, SourceLanguage language,
             const CLanguage* syntax);
  void Then(std::function<void()> action);
  void Publish();
  void Drain();
  // Makes `source` the one that files queued from now on are read from.
  void ReadFrom(CSource& source) { source_ = &source; }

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
  CSource* source_;  // of the files queued next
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

unsigned CountingThreadCount() {
  const unsigned processors = platform::AvailableProcessorCount();
  // Each thread holds one file open at a time, the walk's own thread a file
  // or a listing. One more is kept for the walk, and two for the libraries
  // underneath, which may need a pipe of their own.
  constexpr std::size_t kKept = 3;
  const std::size_t handles = platform::FreeFileHandles();
  if (handles <= kKept + 1) return 1;
  return handles - kKept < processors ? static_cast<unsigned>(handles - kKept) : processors;
}

CCountPipeline::CImpl::CImpl(unsigned threads, std::function<void(CFileJob&)> consume,
                             CSource& source)
    : consume_(std::move(consume)),
      source_(&source),
      ringSize_(threads > 1 ? kStepsPerThread * threads : 1),
      threaded_(threads > 1),
      ring_(std::make_unique<Step[]>(ringSize_)) {
  if (threads <= 1) return;
  // The walk's own thread counts too whenever it would otherwise wait.
  workers_.reserve(threads - 1);
  sleepers_ = std::make_unique<Sleeper[]>(threads - 1);
  for (unsigned i = 1; i < threads; ++i) {
    try {
      workers_.emplace_back([this, i] { Work(sleepers_[i - 1]); });
    } catch (const std::system_error&) {
      break;  // a process limit: count with the threads there are
    }
  }
  if (workers_.empty()) threaded_ = false;
}

CCountPipeline::CImpl::~CImpl() {
  // Leaving because of an error, nothing more is consumed.
  if (std::uncaught_exceptions() == 0 && !failed_.load()) Drain();
  stopping_.store(true);
  for (std::size_t i = 0; i < workers_.size(); ++i) sleepers_[i].wakeUp.Raise();
  for (std::thread& worker : workers_) worker.join();
}

// Returns the ring slot for the next step, waiting until it is free. Once the
// ring is full, the walk waits until half of it is free again, so it is
// woken once per many files rather than once per file.
CCountPipeline::CImpl::Step& CCountPipeline::CImpl::NextFreeStep() {
  RethrowFailure();
  if (queued_ - consumed_.load(std::memory_order_acquire) >= ringSize_) {
    Publish();
    WaitForConsumed(queued_ - ringSize_ / 2);
  }
  return ring_[queued_ % ringSize_];
}

void CCountPipeline::CImpl::Count(std::string path, std::string name, const CEntryKey& key,
                                  SourceLanguage language, const CLanguage* syntax) {
  Step& step = NextFreeStep();
  step.job.path = std::move(path);
  step.job.name = std::move(name);
  step.job.key = key;
  step.job.source = source_;
  step.job.language = language;
  step.job.syntax = syntax;
  step.fileNumber.store(queued_, std::memory_order_release);
  fileStepsEnd_ = queued_ + 1;
  if (!threaded_) {
    // One thread: count at once, so output follows each file directly.
    CountJob(step.job);
    step.done.store(true, std::memory_order_release);
  }
  Queued();
}

void CCountPipeline::CImpl::Then(std::function<void()> action) {
  Step& step = NextFreeStep();
  step.action = std::move(action);
  step.done.store(true, std::memory_order_release);
  Queued();
}

void CCountPipeline::CImpl::Queued() {
  ++queued_;
  if (!threaded_) {
    published_.store(queued_, std::memory_order_release);
    ConsumeReadySteps();
  } else if (queued_ - published_.load(std::memory_order_relaxed) >= kPublishBatch) {
    Publish();
  }
}

void CCountPipeline::CImpl::Publish() {
  const std::uint64_t before = published_.load(std::memory_order_relaxed);
  if (before == queued_) return;
  published_.store(queued_, std::memory_order_seq_cst);
  // Output steps need no worker: consume them here if they are next, and
  // wake nobody for them (a run with every file left out woke a worker for
  // each directory, a quarter of the walk's time on 15 cores).
  ConsumeReadySteps();
  if (fileStepsEnd_ > before) WakeOneIfNoneWaits();
}

// Wakes one sleeping worker, unless one waits in the open: that one sees the
// published steps itself. A worker counts itself among those waiting in the
// open, or says it sleeps, before it looks for a step a last time, and the
// steps are published before this looks: so either the worker sees them, or
// this sees it waiting.
void CCountPipeline::CImpl::WakeOneIfNoneWaits() {
  if (inTheOpen_.load(std::memory_order_seq_cst) != 0) return;
  for (std::size_t i = 0; i < workers_.size(); ++i) {
    Sleeper& sleeper = sleepers_[i];
    bool asleep = true;
    if (sleeper.asleep.load(std::memory_order_seq_cst) &&
        sleeper.asleep.compare_exchange_strong(asleep, false)) {
      sleeper.wakeUp.Raise();
      return;
    }
  }
}

void CCountPipeline::CImpl::Drain() {
  RethrowFailure();
  Publish();
  WaitForConsumed(queued_);
}

void CCountPipeline::CImpl::WaitForConsumed(std::uint64_t target) {
  for (;;) {
    RethrowFailure();
    const std::uint32_t signal = consumedSignal_.Load();
    if (consumed_.load() >= target) return;
    try {
      if (TakeStep()) continue;
    } catch (...) {
      Fail();  // no step is consumed after the one that failed
      throw;
    }
    waitingForRoom_.fetch_add(1);
    if (consumed_.load() < target && !failed_.load()) consumedSignal_.WaitWhile(signal);
    waitingForRoom_.fetch_sub(1, std::memory_order_relaxed);
  }
}

// Records the error being handled, when it is the first, and stops the
// pipeline: no step is consumed after it.
void CCountPipeline::CImpl::Fail() {
  if (!failing_.exchange(true)) {
    failure_ = std::current_exception();
    failed_.store(true);
  }
  consumedSignal_.Raise();
}

void CCountPipeline::CImpl::RethrowFailure() {
  if (failed_.load()) std::rethrow_exception(failure_);
}

// Takes one published step that no thread has taken, and counts it if it is
// a file; none once the pipeline has failed. Steps are taken only once
// published, so no thread ever holds one it is not working on. With more
// steps published, another thread is needed: one waiting in the open takes
// the next, or else one asleep is woken, so each thread that takes a file
// passes the wake-up on. (The output steps that a consumer has passed
// already are taken one after the other too, and wake nobody.)
bool CCountPipeline::CImpl::TakeStep() {
  std::uint64_t next = claimed_.load();
  do {
    if (next >= published_.load(std::memory_order_acquire) || failed_.load()) return false;
  } while (!claimed_.compare_exchange_weak(next, next + 1));
  if (ring_[next % ringSize_].fileNumber.load(std::memory_order_acquire) == next &&
      next + 1 < published_.load(std::memory_order_seq_cst))
    WakeOneIfNoneWaits();
  CountStep(next);
  return true;
}

// Counts step `number` when it is a file step; this thread has claimed it.
void CCountPipeline::CImpl::CountStep(std::uint64_t number) {
  Step& step = ring_[number % ringSize_];
  if (step.fileNumber.load(std::memory_order_acquire) != number) return;  // an output step
  CountJob(step.job);
  step.done.store(true);
  ConsumeReadySteps();
}

void CCountPipeline::CImpl::CountJob(CFileJob& job) {
  // On one thread no other file is ever open to wait for.
  if (!threaded_) {
    job.counted = ReadFile(job);
    return;
  }
  for (;;) {
    const std::uint64_t leftBefore = filesLeft_.load();
    {
      // A file is let go however its counting ends, an error raised
      // included: a thread waiting for a descriptor would otherwise wait
      // for it for ever.
      filesOpen_.fetch_add(1);
      struct CLetGo {
        CImpl& pipeline;
        ~CLetGo() {
          pipeline.filesOpen_.fetch_sub(1);
          pipeline.filesLeft_.fetch_add(1);
          if (pipeline.waitingForDescriptor_.load() > 0) pipeline.descriptorFreed_.Raise();
        }
      } letGo{*this};
      job.counted = ReadFile(job);
    }
    if (job.counted || !platform::IsOutOfFileHandles(job.error.code)) return;
    if (!WaitForAFileToClose(leftBefore)) return;
    job.stats = CLineStats();
    job.error = CReadError();
  }
}

// Counts `job` from the source once. Returns true when it was read to its
// end; otherwise the job tells why.
bool CCountPipeline::CImpl::ReadFile(CFileJob& job) {
  std::unique_ptr<CByteStream> stream =
      job.source->OpenFile(job.path, job.key, &job.error, &job.absent);
  if (!stream) return false;
  if (job.syntax) {
    switch (CountTypedStream(*stream, job.stats, LexerOf(*job.syntax))) {
      case TypedCount::kCounted:
        return true;
      case TypedCount::kBinary:
        job.binary = true;
        return false;
      case TypedCount::kFailed:
        break;
    }
  } else if (CountStream(*stream, job.stats)) {
    return true;
  }
  job.error = stream->LastError();
  return false;
}

// Waits until another thread has stopped counting a file since `leftBefore`
// (this thread's own failed try aside) and returns true, so the file is tried
// again; returns false at once when no other file is open, as the failure
// then stands, as it would for a run on one thread.
bool CCountPipeline::CImpl::WaitForAFileToClose(std::uint64_t leftBefore) {
  waitingForDescriptor_.fetch_add(1);
  bool retry = false;
  for (;;) {
    const std::uint32_t signal = descriptorFreed_.Load();
    if (filesLeft_.load() > leftBefore + 1) {
      retry = true;
      break;
    }
    if (filesOpen_.load() == 0) break;
    descriptorFreed_.WaitWhile(signal);
  }
  waitingForDescriptor_.fetch_sub(1);
  return retry;
}

void CCountPipeline::CImpl::Work(Sleeper& self) {
  for (;;) {
    try {
      if (TakeStep()) continue;
    } catch (...) {
      Fail();
      return;
    }
    // After a failure nothing more is consumed.
    if (stopping_.load() || failed_.load()) return;
    // Nothing to take: wait a moment in the open, then sleep.
    inTheOpen_.fetch_add(1, std::memory_order_seq_cst);
    bool found = false;
    for (int spin = 0; spin < kSpinsBeforeSleep && !found; ++spin) {
      found =
          claimed_.load(std::memory_order_relaxed) < published_.load(std::memory_order_acquire) ||
          stopping_.load() || failed_.load();
      platform::CpuRelax();
    }
    inTheOpen_.fetch_sub(1, std::memory_order_seq_cst);
    if (found) continue;
    const std::uint32_t wakeUps = self.wakeUp.Load();
    self.asleep.store(true, std::memory_order_seq_cst);
    if (claimed_.load(std::memory_order_seq_cst) >= published_.load(std::memory_order_seq_cst) &&
        !stopping_.load())
      self.wakeUp.WaitWhile(wakeUps);
    self.asleep.store(false, std::memory_order_seq_cst);
  }
}

// Consumes the steps at the front that are done. Whichever thread finishes
// the step everything waits for does the consuming, so output appears as
// soon as every file before it is done. A step finished while another
// thread consumes is seen by that thread's loop, or by the check after it
// lets go.
void CCountPipeline::CImpl::ConsumeReadySteps() {
  for (;;) {
    if (failed_.load() || consuming_.exchange(true)) return;
    // The turn may have been let go by a thread that failed after the first
    // look: the step it failed on must not be consumed again.
    if (failed_.load()) {
      consuming_.store(false);
      return;
    }
    std::uint64_t next = consumed_.load(std::memory_order_relaxed);
    const std::uint64_t published = published_.load(std::memory_order_acquire);
    bool progressed = false;
    try {
      while (next < published) {
        Step& step = ring_[next % ringSize_];
        if (!step.done.load(std::memory_order_acquire)) break;
        if (step.action) {
          step.action();
          step.action = nullptr;
        } else {
          consume_(step.job);
          step.job = CFileJob();
          step.fileNumber.store(kNoFile, std::memory_order_relaxed);
        }
        step.done.store(false, std::memory_order_relaxed);
        consumed_.store(++next);
        progressed = true;
      }
    } catch (...) {
      Fail();
      consuming_.store(false);
      throw;
    }
    consuming_.store(false);
    if (progressed && waitingForRoom_.load() > 0) {
      consumedSignal_.Raise();
    }
    // A step that became done after the loop looked at it, while this
    // thread still held the turn, would otherwise wait for the next file.
    if (next >= published_.load()) return;
    if (!ring_[next % ringSize_].done.load()) return;
  }
}

CCountPipeline::CCountPipeline(unsigned threads, std::function<void(CFileJob&)> consume,
                               CSource& source)
    : impl_(std::make_unique<CImpl>(threads, std::move(consume), source)) {}

CCountPipeline::~CCountPipeline() = default;

void CCountPipeline::Count(std::string path, std::string name, const CEntryKey& key,
                           SourceLanguage language, const CLanguage* syntax) {
  impl_->Count(std::move(path), std::move(name), key, language, syntax);
}

void CCountPipeline::ReadFrom(CSource& source) { impl_->ReadFrom(source); }

void CCountPipeline::Then(std::function<void()> action) { impl_->Then(std::move(action)); }

void CCountPipeline::Publish() { impl_->Publish(); }

void CCountPipeline::Drain() { impl_->Drain(); }
