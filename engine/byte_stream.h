// What the reader reads a file from: a file that is open, or the bytes of a
// git blob that a library holds in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Why a stream could not be opened or read: a system error code, or, when
// `code` is 0, the text of the library that read it.
struct CReadError {
  int code = 0;
  std::string text;
};

// A file's bytes from the first to the last, read in pieces.
class CByteStream {
 public:
  virtual ~CByteStream() = default;
  // Stores the size of the whole stream; false when it is unknown.
  virtual bool Size(std::int64_t* size) = 0;
  // Reads the next piece into `buffer` (of `capacity` bytes), or points
  // `*data` at one the stream holds itself. Returns the piece's size, 0 at
  // the end, -1 on error.
  virtual std::int64_t Read(char* buffer, std::size_t capacity, const char** data) = 0;
  // Tells why the last open or read failed.
  virtual CReadError LastError() const = 0;
};
