// The reader under /type: looks at the start of a file before it counts it.
#include "engine/language/count_typed.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "engine/count_file.h"
#include "engine/scan_lines.h"
#include "util/hresult_error.h"

namespace {

// Decodes UTF-16 to UTF-8 in pieces of any size; a code unit or a surrogate
// pair cut between two pieces is joined again, and an unpaired surrogate
// becomes U+FFFD.
class CUtf16Decoder {
 public:
  explicit CUtf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}

  void Decode(const char* data, std::size_t size, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < size; ++i) {
      const auto byte = static_cast<unsigned char>(data[i]);
      if (!haveByte_) {
        byte_ = byte;
        haveByte_ = true;
        continue;
      }
      haveByte_ = false;
      const std::uint32_t unit = bigEndian_ ? (byte_ << 8) | byte : (byte << 8) | byte_;
      Unit(unit, out);
    }
  }

  // Ends the text: a lone high surrogate or byte left is U+FFFD.
  void Finish(std::string& out) {
    out.clear();
    if (high_ != 0 || haveByte_) Put(0xFFFD, out);
    high_ = 0;
    haveByte_ = false;
  }

 private:
  void Unit(std::uint32_t unit, std::string& out) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (high_ == 0) {
        Put(0xFFFD, out);
        return;
      }
      Put(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00), out);
      high_ = 0;
      return;
    }
    if (high_ != 0) {
      Put(0xFFFD, out);
      high_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_ = unit;
      return;
    }
    Put(unit, out);
  }

  static void Put(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }

  bool bigEndian_;
  bool haveByte_ = false;
  std::uint32_t byte_ = 0;
  std::uint32_t high_ = 0;  // a high surrogate waiting for its low one
};

// Whether `language` takes '#' for a line comment, as the languages of
// scripts do.
bool HashComments(const CLanguage& language) {
  bool found = false;
  ForEachWord(language.lineComments, [&](const char* word, std::size_t size) {
    found = found || (size == 1 && *word == '#');
  });
  return found;
}

}  // namespace

std::size_t Utf8ByteOrderMarkLength(const char* data, std::size_t n) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  return n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
}

// Though '#' opens a comment there, the line says what runs the script.
// Only a line the first piece ends, with neither a NUL nor a 0x1A on it, is
// taken here.
std::size_t CountInterpreterLine(const char* data, std::size_t n, const CLanguage& language,
                                 CLineStats& stats) {
  if (n < 2 || data[0] != '#' || data[1] != '!' || !HashComments(language)) return 0;
  const auto* lf = static_cast<const char*>(std::memchr(data, '\n', n));
  if (!lf || std::memchr(data, kEndOfText, static_cast<std::size_t>(lf - data))) return 0;
  const char* end = lf;
  while (end != data && (end[-1] == ' ' || (end[-1] >= '\t' && end[-1] <= '\r'))) --end;
  stats.lines += 1;
  stats.codeLines += 1;
  stats.characters += end - data;
  return static_cast<std::size_t>(lf + 1 - data);
}

TypedCount CountTypedStream(CByteStream& stream, CLineStats& stats, const CLexer& lexer) {
  std::int64_t size = 0;
  const bool sizeKnown = stream.Size(&size);
  if (sizeKnown) stats.bytes = size;
  char* const buffer = ThreadReadBuffer();
  std::int64_t total = 0;
  bool ended = false;
  // Reads the next piece; false on a read error. At the end `got` is 0.
  auto read = [&](const char** data, std::int64_t* got) {
    if (ended) {
      *got = 0;
      return true;
    }
    *got = stream.Read(buffer, kReadBufferSize, data);
    if (*got < 0) return false;
    total += *got;
    // Once the size the stream had when it was opened has been read, the
    // read that would only report the end is spared.
    ended = *got == 0 || (sizeKnown && total == size);
    return true;
  };

  try {
    const char* data = nullptr;
    std::int64_t got = 0;
    if (!read(&data, &got)) return TypedCount::kFailed;
    // The start of the file, whole up to the probe's size, even where the
    // stream gives it in smaller pieces.
    std::string start;
    if (got > 0 && static_cast<std::size_t>(got) < kBinaryProbeSize && !ended) {
      start.assign(data, static_cast<std::size_t>(got));
      while (start.size() < kBinaryProbeSize && !ended) {
        if (!read(&data, &got)) return TypedCount::kFailed;
        start.append(data, static_cast<std::size_t>(got));
      }
      data = start.data();
      got = static_cast<std::int64_t>(start.size());
    }
    auto n = static_cast<std::size_t>(got);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const bool utf16 = n >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) ||
                                  (bytes[0] == 0xFE && bytes[1] == 0xFF));
    if (!utf16 && std::memchr(data, '\0', n < kBinaryProbeSize ? n : kBinaryProbeSize))
      return TypedCount::kBinary;

    CTextCounter counter(stats, lexer);
    if (utf16) {
      CUtf16Decoder decoder(bytes[0] == 0xFE);
      std::string text;
      decoder.Decode(data + 2, n - 2, text);
      bool going = counter.Feed(text.data(), text.size());
      while (going && !ended) {
        if (!read(&data, &got)) return TypedCount::kFailed;
        decoder.Decode(data, static_cast<std::size_t>(got), text);
        going = counter.Feed(text.data(), text.size());
      }
      if (going) {
        decoder.Finish(text);
        counter.Feed(text.data(), text.size());
      }
    } else {
      // A UTF-8 byte order mark says how the text is encoded; it is no part
      // of the first line.
      const std::size_t mark = Utf8ByteOrderMarkLength(data, n);
      data += mark;
      n -= mark;
      const std::size_t interpreter = CountInterpreterLine(data, n, lexer.language(), stats);
      bool going = counter.Feed(data + interpreter, n - interpreter);
      while (going && !ended) {
        if (!read(&data, &got)) return TypedCount::kFailed;
        going = counter.Feed(data, static_cast<std::size_t>(got));
      }
    }
    counter.Finish();
  } catch (const std::bad_alloc&) {
    // As in the reader without /type: the program's string error object.
    throw CHResultError(E_OUTOFMEMORY);
  }
  return TypedCount::kCounted;
}
