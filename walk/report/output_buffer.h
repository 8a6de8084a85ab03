// A buffer in front of standard output for the documents of the machine
// formats: they are written in large pieces, not flushed per event.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"
#include "util/output_error.h"

// Collects bytes and writes them to standard output once a piece is full,
// and on Flush. Meets the output stream concept of RapidJSON's Writer.
class COutputBuffer {
 public:
  using Ch = char;

  COutputBuffer() { buffer_.reserve(kPieceSize); }
  // Writes what is left; a run that ends on an error keeps what it wrote,
  // and one that ends because the output failed has nothing left.
  ~COutputBuffer() {
    try {
      Flush();
    } catch (const COutputError&) {
    }
  }
  COutputBuffer(const COutputBuffer&) = delete;
  COutputBuffer& operator=(const COutputBuffer&) = delete;

  void Put(char c) {
    buffer_.push_back(c);
    if (buffer_.size() >= kPieceSize) Flush();
  }
  void Append(const std::string& text) {
    buffer_ += text;
    if (buffer_.size() >= kPieceSize) Flush();
  }
  // Writes what has been collected; raises COutputError when standard
  // output takes no more.
  void Flush() {
    if (buffer_.empty()) return;
    const int code = platform::WriteStdout(buffer_.data(), buffer_.size());
    buffer_.clear();
    if (code != 0) throw COutputError(code, platform::IsClosedOutput(code));
  }

 private:
  static constexpr std::size_t kPieceSize = std::size_t{64} << 10;
  std::string buffer_;
};
