// The source file reader: reads a file in large chunks and classifies its
// lines where they lie in the read buffer.
#include "engine/count_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "engine/byte_search.h"
#include "engine/classify_line.h"
#include "engine/file_stream.h"
#include "platform/platform.h"
#include "util/hresult_error.h"

namespace {

constexpr std::size_t kChunkSize = kReadBufferSize;
constexpr std::size_t kPageSize = 4096;

}  // namespace

// Carriage returns need no work of their own: a CR before a line feed would
// be read away with it, and is trimmed as white space all the same, so CR LF
// and LF give the same lines wherever the read is cut; a lone CR inside a
// line is an ordinary byte.
bool CTextCounter::Feed(const char* data, std::size_t size) {
  if (ended_) return false;
  const char* const end = data + size;
  // The end of the line at `p` (its line feed, `end`, or a 0x1A on it) and
  // the end of its counted text (the first NUL on it, or the line's end). The
  // pass leaves every line with a 0x1A, which is looked for on that line
  // alone: the input ends there, and the line is its last.
  struct CLineCut {
    const char* lineEnd;
    const char* text;
    bool endsInput;  // a 0x1A ends the line
  };
  auto cut = [data, end](const char* p) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const char* first = reinterpret_cast<const char*>(
        FindEitherByte(bytes, reinterpret_cast<const unsigned char*>(p),
                       reinterpret_cast<const unsigned char*>(end), '\n', '\0'));
    CLineCut line{first, first, false};
    if (first != end && *first == '\0') {
      const void* lf = std::memchr(first, '\n', static_cast<std::size_t>(end - first));
      line.lineEnd = lf ? static_cast<const char*>(lf) : end;
    }
    if (const void* eot = std::memchr(p, kEndOfText, static_cast<std::size_t>(line.lineEnd - p))) {
      line.endsInput = true;
      line.lineEnd = static_cast<const char*>(eot);
      line.text = std::min(line.text, line.lineEnd);
    }
    return line;
  };

  const char* p = data;
  if (havePending_) {
    // The line that began in an earlier piece; once a NUL has cut it, the
    // rest up to its line feed is passed over. A 0x1A on it makes it the
    // last line.
    const CLineCut line = cut(p);
    if (!pendingCut_) {
      AppendPending(p, line.text);
      pendingCut_ = line.text != line.lineEnd;
    }
    ended_ = line.endsInput;
    if (line.lineEnd == end || ended_) return !ended_;
    EmitPending();
    p = line.lineEnd + 1;
  }

  while (p != end) {
    p = ScanFrom(p, end);
    if (p == end) break;
    // The pass leaves a line that a NUL cuts or a 0x1A ends, and the
    // unfinished last one, which is the only line ever copied.
    const CLineCut line = cut(p);
    ended_ = line.endsInput;
    if (line.lineEnd == end || ended_) {
      // The unfinished last line, or the one a 0x1A ends, unless the 0x1A
      // starts it: the input then ended with the line before.
      if (line.lineEnd != p) {
        pending_.clear();
        havePending_ = true;
        AppendPending(p, line.text);
        pendingCut_ = line.text != line.lineEnd;
      }
      break;
    }
    ClassifyPiece(p, line.text, end);
    p = line.lineEnd + 1;
  }
  return !ended_;
}

void CTextCounter::Finish() {
  if (havePending_) EmitPending();
}

void CTextCounter::AppendPending(const char* begin, const char* end) {
  if (streaming_) {
    streamed_.Feed(begin, static_cast<std::size_t>(end - begin));
    return;
  }
  // A language's lexer takes whole lines only, so under /type a long line
  // is held as it grows.
  if (lexer_ || pending_.size() + static_cast<std::size_t>(end - begin) <= longLine_) {
    pending_.append(begin, end);
    return;
  }
  // Too long to hold: what is held so far goes first, and the rest of the
  // line follows it piece by piece.
  streaming_ = true;
  streamed_.Begin(inBlockComment_);
  streamed_.Feed(pending_.data(), pending_.size());
  streamed_.Feed(begin, static_cast<std::size_t>(end - begin));
  pending_.clear();
}

const char* CTextCounter::ScanFrom(const char* p, const char* end) {
  return lexer_ ? lexLines_(*lexer_, p, end, lexState_, stats_)
                : scanLines_(p, end, inBlockComment_, stats_);
}

void CTextCounter::ClassifyPiece(const char* begin, const char* end, const char* readable) {
  if (lexer_)
    LexUntrimmedLine(*lexer_, begin, end, readable, lexState_, stats_);
  else
    ClassifyUntrimmedLine(begin, end, readable, inBlockComment_, stats_);
}

void CTextCounter::EmitPending() {
  if (streaming_) {
    streamed_.Finish(inBlockComment_, stats_);
    streaming_ = false;
  } else {
    ClassifyPiece(pending_.data(), pending_.data() + pending_.size(), nullptr);
  }
  pending_.clear();
  havePending_ = false;
  pendingCut_ = false;
}

bool CountFile(const char* path, CLineStats& stats, int* error) {
  CFileStream file;
  if (!file.Open(path) || !CountStream(file, stats)) {
    *error = file.LastError().code;
    return false;
  }
  return true;
}

char* ThreadReadBuffer() {
  // It starts at a page boundary: the kernel copies a read into a
  // misaligned buffer at half the speed on some processors, which doubled
  // the system time of a run on AMD Zen 3. (It is aligned by hand: the
  // aligned operator new of some C++ libraries for Windows frees what it did
  // not allocate.)
  thread_local const std::unique_ptr<char[]> storage(new char[kChunkSize + kPageSize]);
  thread_local char* const buffer = [] {
    void* start = storage.get();
    std::size_t space = kChunkSize + kPageSize;
    return static_cast<char*>(std::align(kPageSize, kChunkSize, start, space));
  }();
  return buffer;
}

bool CountStream(CByteStream& stream, CLineStats& stats) {
  std::int64_t size = 0;
  const bool sizeKnown = stream.Size(&size);
  if (sizeKnown) stats.bytes = size;

  char* const buffer = ThreadReadBuffer();
  std::int64_t total = 0;

  CTextCounter counter(stats);
  try {
    for (;;) {
      const char* data = nullptr;
      const std::int64_t got = stream.Read(buffer, kChunkSize, &data);
      if (got < 0) return false;
      if (got == 0 || !counter.Feed(data, static_cast<std::size_t>(got))) break;
      // Once the size the stream had when it was opened has been read, the
      // read that would only report the end is spared.
      total += got;
      if (sizeKnown && total == size) break;
    }
    counter.Finish();
  } catch (const std::bad_alloc&) {
    // The line buffer is one of the program's strings, whose exhausted
    // memory is reported with the string error object.
    throw CHResultError(E_OUTOFMEMORY);
  }
  return true;
}
