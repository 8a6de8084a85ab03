// A buffer in front of standard output for the documents of the machine
// formats: they are written in large pieces, not flushed per event.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

// Collects bytes and writes them to standard output once a piece is full,
// and on Flush. Meets the output stream concept of RapidJSON's Writer.
class COutputBuffer {
 public:
  using Ch = char;

  COutputBuffer() { buffer_.reserve(kPieceSize); }
  ~COutputBuffer() { Flush(); }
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
  // Writes what has been collected.
  void Flush() {
    if (buffer_.empty()) return;
    platform::WriteStdout(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kPieceSize = std::size_t{64} << 10;
  std::string buffer_;
};
