// The source file reader: reads a file in large chunks and classifies its
// lines where they lie in the read buffer.
#include "engine/count_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/classify_line.h"
#include "engine/file_stream.h"
#include "platform/hresult_error.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t kChunkSize = 128 * 1024;
constexpr char kEndOfText = 0x1A;

// Exactly these six bytes are white space; no byte above 0x7F is.
inline bool IsWhiteSpace(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }

// Returns the first byte of [begin, end) that is not white space, or `end`.
// Indentation is skipped 16 bytes at a time where the bytes up to `readable`
// may be read (null: only up to `end`).
const char* SkipLeadingWhiteSpace(const char* begin, const char* end, const char* readable) {
#if defined(__SSE2__)
  if (readable) {
    while (begin != end && readable - begin >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
      const __m128i fromTab = _mm_sub_epi8(v, _mm_set1_epi8(0x09));
      const __m128i white =
          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x20)),
                       _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(0x0D - 0x09)), fromTab));
      const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(white)) & 0xFFFF;
      if (other != 0) return std::min(begin + __builtin_ctz(other), end);
      begin = std::min(begin + 16, end);
    }
  }
#else
  (void)readable;
#endif
  while (begin != end && IsWhiteSpace(static_cast<unsigned char>(*begin))) ++begin;
  return begin;
}

#if defined(__SSE2__)
// Where the line feeds and the NULs are among 64 bytes, one bit per byte.
struct CMasks {
  std::uint64_t lineEnds = 0;
  std::uint64_t nuls = 0;
};

CMasks FindLineEndsAndNuls(const char* at) {
  CMasks masks;
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
    const auto lf =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    const auto nul =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    masks.lineEnds |= static_cast<std::uint64_t>(lf) << (16 * i);
    masks.nuls |= static_cast<std::uint64_t>(nul) << (16 * i);
  }
  return masks;
}
#endif

}  // namespace

// Carriage returns need no work of their own: a CR before a line feed would
// be read away with it, and is trimmed as white space all the same, so CR LF
// and LF give the same lines wherever the read is cut; a lone CR inside a
// line is an ordinary byte.
bool CTextCounter::Feed(const char* data, std::size_t size) {
  if (ended_) return false;
  const char* const readable = data + size;
  const char* end = readable;
  if (const void* eot = std::memchr(data, kEndOfText, size)) {
    end = static_cast<const char*>(eot);
    ended_ = true;
  }

  // The line being read starts at lineStart, or earlier in pending_. Once a
  // NUL has cut it, its counted text ends at textEnd and the rest up to the
  // line feed is passed over.
  const char* lineStart = data;
  bool cut = havePending_ && pendingCut_;
  const char* textEnd = data;
  auto atLineEnd = [&](const char* at) {
    const char* text = cut ? textEnd : at;
    if (havePending_) {
      pending_.append(lineStart, text);
      EmitLine(pending_.data(), pending_.data() + pending_.size(), nullptr);
      pending_.clear();
      havePending_ = false;
    } else {
      EmitLine(lineStart, text, readable);
    }
    lineStart = at + 1;
    cut = false;
  };
  auto atNul = [&](const char* at) {
    if (!cut) {
      cut = true;
      textEnd = at;
    }
  };

  const char* p = data;
#if defined(__SSE2__)
  // Line feeds and NULs are found 64 bytes at a time as bit masks, and the
  // lines are taken from the set bits.
  auto takeBlock = [&](const char* base, CMasks masks) {
    std::uint64_t lineEnds = masks.lineEnds;
    std::uint64_t nuls = masks.nuls;
    for (;;) {
      // Bits at or before `bit` are dealt with.
      auto dropThrough = [&](int bit) {
        const std::uint64_t rest = bit == 63 ? 0 : ~std::uint64_t{0} << (bit + 1);
        lineEnds &= rest;
        nuls &= rest;
      };
      if (cut) {
        // Nothing but the next line feed matters to a cut line.
        if (lineEnds == 0) return;
        const int bit = __builtin_ctzll(lineEnds);
        atLineEnd(base + bit);
        dropThrough(bit);
        continue;
      }
      if (nuls == 0) {
        for (; lineEnds != 0; lineEnds &= lineEnds - 1) atLineEnd(base + __builtin_ctzll(lineEnds));
        return;
      }
      const int nul = __builtin_ctzll(nuls);
      for (std::uint64_t before = lineEnds & ((std::uint64_t{1} << nul) - 1); before != 0;
           before &= before - 1)
        atLineEnd(base + __builtin_ctzll(before));
      atNul(base + nul);
      dropThrough(nul);
    }
  };
  if (end - data >= 64) {
    while (end - p >= 64) {
      if (cut) {
        // A long run after a NUL (a file of zeros) is passed over at once.
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        p = lf ? static_cast<const char*>(lf) : end;
        if (end - p < 64) break;
      }
      takeBlock(p, FindLineEndsAndNuls(p));
      p += 64;
    }
    if (p != end) {
      // The last 64 bytes, of which the first ones were already searched.
      const char* last = end - 64;
      CMasks masks = FindLineEndsAndNuls(last);
      masks.lineEnds >>= p - last;
      masks.nuls >>= p - last;
      takeBlock(p, masks);
      p = end;
    }
  }
#endif
  for (; p != end; ++p) {
    if (*p == '\n')
      atLineEnd(p);
    else if (*p == '\0')
      atNul(p);
  }

  // Only a line cut across pieces is copied.
  if (lineStart != end || havePending_) {
    pending_.append(lineStart, cut ? textEnd : end);
    havePending_ = true;
    pendingCut_ = cut;
  }
  return !ended_;
}

void CTextCounter::Finish() {
  if (!havePending_) return;
  EmitLine(pending_.data(), pending_.data() + pending_.size(), nullptr);
  pending_.clear();
  havePending_ = false;
  pendingCut_ = false;
}

void CTextCounter::EmitLine(const char* begin, const char* end, const char* readable) {
  while (end != begin && IsWhiteSpace(static_cast<unsigned char>(end[-1]))) --end;
  begin = SkipLeadingWhiteSpace(begin, end, readable);
  ClassifyLine(begin, static_cast<std::size_t>(end - begin), inBlockComment_, stats_);
}

bool CountFile(const char* path, CLineStats& stats, int* error) {
  CFileStream file;
  if (!file.Open(path) || !CountStream(file, stats)) {
    *error = file.LastError().code;
    return false;
  }
  return true;
}

bool CountStream(CByteStream& stream, CLineStats& stats) {
  std::int64_t size = 0;
  const bool sizeKnown = stream.Size(&size);
  if (sizeKnown) stats.bytes = size;

  // Each thread keeps one read buffer for all the files it counts.
  thread_local std::unique_ptr<char[]> buffer(new char[kChunkSize]);
  std::int64_t total = 0;

  CTextCounter counter(stats);
  try {
    for (;;) {
      const char* data = nullptr;
      const std::int64_t got = stream.Read(buffer.get(), kChunkSize, &data);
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
