// Counts files on worker threads while every output keeps the order, and
// the timing, of a one-thread run.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/line_stats.h"

// One file on its way through the pipeline.
struct CFileJob {
  std::string path;  // what is opened, and named in an error message
  std::string name;  // what its statistics block is headed with
  CLineStats stats;
  int error = 0;     // the system error code when counting failed
  bool counted = false;
};

class CCountPipeline {
 public:
  // `consume` receives every file, in the order the files were queued, once
  // it has been counted (or has failed). With `threads` of 1 everything runs
  // on the calling thread.
  CCountPipeline(unsigned threads, std::function<void(CFileJob&)> consume);
  // Waits until everything queued has been consumed.
  ~CCountPipeline();
  CCountPipeline(const CCountPipeline&) = delete;
  CCountPipeline& operator=(const CCountPipeline&) = delete;

  // Queues the counting of a file.
  void Count(std::string path, std::string name);
  // Queues `action`, to run once everything queued before it has been consumed.
  void Then(std::function<void()> action);
  // Returns once everything queued so far has been consumed.
  void Drain();

 private:
  struct Step {
    CFileJob job;
    std::function<void()> action;  // set for a step that is no file
    bool done = false;
  };

  void Push(Step step);
  void Work();
  void ConsumeReadySteps(std::unique_lock<std::mutex>& lock);
  // Waits until `ready` holds, counting itself among the waiters.
  template <typename Predicate>
  void WaitUntil(std::unique_lock<std::mutex>& lock, Predicate ready);

  std::function<void(CFileJob&)> consume_;
  std::size_t window_;
  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable stepConsumed_;
  std::deque<Step> steps_;        // in output order; only the front is ever removed
  std::deque<Step*> pendingJobs_;  // files no worker has taken yet
  bool consuming_ = false;         // one thread consumes at a time
  bool stopping_ = false;
  // Wake-ups cost system calls, so they are only sent to someone waiting.
  unsigned idleWorkers_ = 0;
  unsigned waitingForRoom_ = 0;
  std::vector<std::thread> workers_;
};
