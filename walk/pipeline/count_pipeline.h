// Counts files on worker threads while every output keeps the order, and
// the timing, of a one-thread run.
//
// The words of the pipeline:
//   step         one entry of its queue, in walk order: a file to count
//                (Count) or an action to run once everything before it is
//                done (Then), such as a directory's heading or its totals.
//   publish      hand the steps queued so far over to the workers; until
//                then only the walk's own thread sees them. The walk
//                publishes in batches, and before each listing.
//   consume      pass a finished step on, in queue order: a file to the
//                consumer (the walk, which reports it), an action run.
//                Whichever thread finishes the step at the front consumes
//                every step that is ready behind it.
//   in the open  how a worker without work waits at first: awake, looking
//                for a step, before it goes to sleep. Publishing wakes no
//                sleeper while a worker waits in the open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/byte_stream.h"
#include "engine/languages.h"
#include "engine/line_stats.h"
#include "walk/source/source.h"

// One file on its way through the pipeline.
struct CFileJob {
  std::string path;                         // what is opened, and named in an error message
  std::string name;                         // what its statistics block is headed with
  CEntryKey key;                            // what the source finds it by, besides the path
  CSource* source = nullptr;                // where it is read from
  SourceLanguage language = LANGUAGE_NONE;  // what its extension makes it
  const CLanguage* syntax = nullptr;        // under /type: what it is counted by
  CLineStats stats;
  CReadError error;  // why counting failed
  bool counted = false;
  bool absent = false;  // not counted, and passed over without a word
  bool binary = false;  // under /type: not text, so not counted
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
  // consumes too). Files are read from `source` until ReadFrom says otherwise.
  CCountPipeline(unsigned threads, std::function<void(CFileJob&)> consume,
                 CSource& source = FileSystemSource());
  // Waits until everything queued has been consumed.
  ~CCountPipeline();
  CCountPipeline(const CCountPipeline&) = delete;
  CCountPipeline& operator=(const CCountPipeline&) = delete;

  // Makes `source` the one that files queued from now on are read from.
  void ReadFrom(CSource& source);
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
  class CImpl;
  std::unique_ptr<CImpl> impl_;
};
