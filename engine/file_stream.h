// A file of the file system as a byte stream.
#pragma once

#include "engine/byte_stream.h"
#include "platform/platform.h"

class CFileStream : public CByteStream {
 public:
  // Opens `path` for reading; on false, LastError() tells why.
  bool Open(const char* path) { return file_.Open(path); }

  bool Size(std::int64_t* size) override { return file_.Size(size); }
  std::int64_t Read(char* buffer, std::size_t capacity, const char** data) override {
    *data = buffer;
    return file_.Read(buffer, capacity);
  }
  CReadError LastError() const override { return {file_.error(), {}}; }

 private:
  platform::CInputFile file_;
};
