// Standard output that takes no more bytes: the run ends where it failed.
#pragma once

#include <exception>

// Raised by a write to standard output that failed: the output channel and
// the documents' buffer raise it, the pipeline carries it from whichever
// thread wrote to the walk's, and the run sequence ends the run with it.
class COutputError : public std::exception {
 public:
  COutputError(int code, bool closed) : code_(code), closed_(closed) {}

  // The system's error code of the failed write.
  int code() const { return code_; }
  // True when nobody reads the output any more (`| head` has gone): the run
  // then ends quietly, as having done what was asked.
  bool closed() const { return closed_; }
  const char* what() const noexcept override { return "standard output failed"; }

 private:
  int code_;
  bool closed_;
};
