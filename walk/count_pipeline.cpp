// Counts files on worker threads while every output keeps the order, and
// the timing, of a one-thread run.
#include "walk/count_pipeline.h"

#include <utility>

#include "engine/count_file.h"

namespace {

// Files in flight per thread: enough to keep every thread busy while one
// slow file holds up the output, few enough to bound the memory.
constexpr std::size_t kStepsPerThread = 64;

}  // namespace

CCountPipeline::CCountPipeline(unsigned threads, std::function<void(CFileJob&)> consume)
    : consume_(std::move(consume)), window_(kStepsPerThread * (threads ? threads : 1)) {
  if (threads <= 1) return;
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

CCountPipeline::~CCountPipeline() {
  Drain();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  workReady_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void CCountPipeline::Count(std::string path, std::string name) {
  Step step;
  step.job.path = std::move(path);
  step.job.name = std::move(name);
  Push(std::move(step));
}

void CCountPipeline::Then(std::function<void()> action) {
  Step step;
  step.action = std::move(action);
  step.done = true;
  Push(std::move(step));
}

void CCountPipeline::Push(Step step) {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitUntil(lock, [this] { return steps_.size() < window_; });
  steps_.push_back(std::move(step));
  Step& queued = steps_.back();
  if (!queued.done) {
    if (workers_.empty()) {
      // One thread: count at once, so output follows each file directly.
      lock.unlock();
      queued.job.counted = TryCountFile(queued.job.path.c_str(), queued.job.stats, &queued.job.error);
      lock.lock();
      queued.done = true;
    } else {
      pendingJobs_.push_back(&queued);
      if (idleWorkers_ > 0) workReady_.notify_one();
    }
  }
  ConsumeReadySteps(lock);
}

template <typename Predicate>
void CCountPipeline::WaitUntil(std::unique_lock<std::mutex>& lock, Predicate ready) {
  if (ready()) return;
  ++waitingForRoom_;
  stepConsumed_.wait(lock, ready);
  --waitingForRoom_;
}

void CCountPipeline::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitUntil(lock, [this] { return steps_.empty(); });
}

void CCountPipeline::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!stopping_ && pendingJobs_.empty()) {
      ++idleWorkers_;
      workReady_.wait(lock, [this] { return stopping_ || !pendingJobs_.empty(); });
      --idleWorkers_;
    }
    if (pendingJobs_.empty()) return;
    Step* step = pendingJobs_.front();
    pendingJobs_.pop_front();
    lock.unlock();
    // The step stays at its place in the deque until it is done, and only
    // this thread touches its job until then.
    step->job.counted = TryCountFile(step->job.path.c_str(), step->job.stats, &step->job.error);
    lock.lock();
    step->done = true;
    ConsumeReadySteps(lock);
  }
}

// Consumes the steps at the front that are done. Whichever thread finishes
// the step everything waits for does the consuming, so output appears as
// soon as every file before it is done. The lock is released while a step
// is consumed; a step finished meanwhile is seen by the loop, which checks
// again under the lock.
void CCountPipeline::ConsumeReadySteps(std::unique_lock<std::mutex>& lock) {
  if (consuming_) return;
  consuming_ = true;
  while (!steps_.empty() && steps_.front().done) {
    Step step = std::move(steps_.front());
    steps_.pop_front();
    lock.unlock();
    if (step.action)
      step.action();
    else
      consume_(step.job);
    lock.lock();
    if (waitingForRoom_ > 0) stepConsumed_.notify_all();
  }
  consuming_ = false;
}
