// The source file reader: reads a file in large chunks and classifies its
// lines where they lie in the read buffer.
#include "engine/count_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "app/console.h"
#include "engine/byte_search.h"
#include "engine/classify_line.h"
#include "platform/hresult_error.h"
#include "platform/platform.h"

namespace {

constexpr std::int64_t kChunkSize = 128 * 1024;
constexpr std::int64_t kSmallestChunk = 4096;
constexpr char kEndOfText = 0x1A;

// Exactly these six bytes are white space; no byte above 0x7F is.
inline bool IsWhiteSpace(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }

const char* FindLineEndOrNul(const char* base, const char* p, const char* end) {
  auto u = [](const char* q) { return reinterpret_cast<const unsigned char*>(q); };
  return reinterpret_cast<const char*>(FindEitherByte(u(base), u(p), u(end), '\n', '\0'));
}

const char* FindLineEnd(const char* p, const char* end) {
  const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
  return lf ? static_cast<const char*>(lf) : end;
}

// Writes the one message for a file that cannot be opened or read.
void ReportFailure(const char* path, int error) {
  g_console.PrintError("%s: %s", path, platform::ErrorDescription(error).c_str());
}

}  // namespace

// Carriage returns need no work of their own: a CR before a line feed would
// be read away with it, and is trimmed as white space all the same, so CR LF
// and LF give the same lines wherever the read is cut; a lone CR inside a
// line is an ordinary byte.
bool CTextCounter::Feed(const char* data, std::size_t size) {
  if (ended_) return false;
  const char* end = data + size;
  if (const void* eot = std::memchr(data, kEndOfText, size)) {
    end = static_cast<const char*>(eot);
    ended_ = true;
  }
  const char* p = data;

  if (havePending_) {
    // The line begun in an earlier piece goes on here.
    const char* stop = pendingCut_ ? FindLineEnd(p, end) : FindLineEndOrNul(data, p, end);
    if (!pendingCut_) pending_.append(p, stop);
    if (stop != end && *stop == '\0') {
      pendingCut_ = true;
      stop = FindLineEnd(stop, end);
    }
    if (stop == end) return !ended_;
    EmitLine(pending_.data(), pending_.data() + pending_.size());
    pending_.clear();
    havePending_ = false;
    pendingCut_ = false;
    p = stop + 1;
  }

  while (p != end) {
    const char* stop = FindLineEndOrNul(data, p, end);
    const char* textEnd = stop;
    if (stop != end && *stop == '\0') {
      // A NUL ends the counted text of its line; the rest up to the line
      // feed is dropped.
      stop = FindLineEnd(stop, end);
      pendingCut_ = true;
    }
    if (stop == end) {
      // Only a line cut across pieces is copied.
      pending_.assign(p, textEnd);
      havePending_ = true;
      break;
    }
    pendingCut_ = false;
    EmitLine(p, textEnd);
    p = stop + 1;
  }
  return !ended_;
}

void CTextCounter::Finish() {
  if (!havePending_) return;
  EmitLine(pending_.data(), pending_.data() + pending_.size());
  pending_.clear();
  havePending_ = false;
  pendingCut_ = false;
}

void CTextCounter::EmitLine(const char* begin, const char* end) {
  while (end != begin && IsWhiteSpace(static_cast<unsigned char>(end[-1]))) --end;
  while (begin != end && IsWhiteSpace(static_cast<unsigned char>(*begin))) ++begin;
  ClassifyLine(begin, static_cast<std::size_t>(end - begin), inBlockComment_, stats_);
}

int CountFile(const char* path, CLineStats& stats) {
  platform::CInputFile file;
  if (!file.Open(path)) {
    ReportFailure(path, file.error());
    return 0;
  }
  std::int64_t size = 0;
  const bool sizeKnown = file.Size(&size);
  if (sizeKnown) stats.bytes = size;

  // A small file gets a small buffer; one more byte than its size lets a
  // single read take it all.
  const std::int64_t capacity =
      sizeKnown ? std::clamp<std::int64_t>(size + 1, kSmallestChunk, kChunkSize) : kChunkSize;
  std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(capacity)]);

  CTextCounter counter(stats);
  try {
    for (;;) {
      const std::int64_t got = file.Read(buffer.get(), static_cast<std::size_t>(capacity));
      if (got < 0) {
        ReportFailure(path, file.error());
        return 0;
      }
      if (got == 0 || !counter.Feed(buffer.get(), static_cast<std::size_t>(got))) break;
    }
    counter.Finish();
  } catch (const std::bad_alloc&) {
    // The line buffer is one of the program's strings, whose exhausted
    // memory is reported with the string error object.
    throw CHResultError(E_OUTOFMEMORY);
  }
  return 1;
}
