// The source file reader: feeds a file's lines to the classifier.
#pragma once

#include <cstddef>
#include <string>

#include "engine/byte_stream.h"
#include "engine/language/lex_lines.h"
#include "engine/line_stats.h"
#include "engine/scan_lines.h"
#include "engine/streamed_line.h"

// Splits a stream of bytes, delivered in pieces of any size, into trimmed
// lines for ClassifyLine, applying the text-mode reading rules (CR LF is a
// line feed, the first 0x1A ends the input, a NUL ends its line's text).
class CTextCounter {
 public:
  // A line that continues past a piece is held until it ends, up to this
  // many bytes; a longer one is classified as it streams, so memory does not
  // grow with a line.
  static constexpr std::size_t kLongLine = std::size_t{256} * 1024;

  // `scanLines` is the pass that takes the lines lying whole in a piece; the
  // tests and fuzzers hold the fast pass against the plain one with it, and
  // the streamed lines against the held ones with a smaller `longLine`.
  explicit CTextCounter(CLineStats& stats, ScanLinesFunction scanLines = ScanLines,
                        std::size_t longLine = kLongLine)
      : stats_(stats), scanLines_(scanLines), longLine_(longLine) {}
  // Counts by the lexer of a language of /type instead of the classifier.
  CTextCounter(CLineStats& stats, const CLexer& lexer, LexLinesFunction lexLines = LexLines)
      : stats_(stats), lexer_(&lexer), lexLines_(lexLines) {}

  // Takes the next `size` bytes of the input. Returns false once a 0x1A byte
  // has ended the input; later bytes are then ignored.
  bool Feed(const char* data, std::size_t size);

  // Classifies the last line when the input did not end with a line feed.
  void Finish();

 private:
  // Classifies the pending line and clears it.
  void EmitPending();
  // Adds [begin, end) to the pending line, held or streamed.
  void AppendPending(const char* begin, const char* end);
  // Runs the pass over the whole lines from `p`; returns where it stopped.
  const char* ScanFrom(const char* p, const char* end);
  // Trims the line [begin, end) and classifies it.
  void ClassifyPiece(const char* begin, const char* end, const char* readable);

  CLineStats& stats_;
  ScanLinesFunction scanLines_ = nullptr;
  std::size_t longLine_ = kLongLine;
  int inBlockComment_ = 0;
  const CLexer* lexer_ = nullptr;  // under /type
  LexLinesFunction lexLines_ = nullptr;
  CLexState lexState_;
  std::string pending_;  // the start of a line that continues in the next piece
  CStreamedLine streamed_;
  bool streaming_ = false;  // the pending line is too long to hold: it is in `streamed_`
  bool havePending_ = false;
  bool pendingCut_ = false;  // a NUL has ended the pending line's counted text
  bool ended_ = false;       // a 0x1A byte has ended the input
};

// Counts the file `path` into `stats` (zeroed by the caller). Returns true
// when the file was read to its end; false when opening or reading it failed,
// with the system error code in `*error`. Writes nothing: the caller reports.
// The program's own runs do not call it: they read every file through a
// source (walk/source/), which opens it, and count it with CountStream. It
// stays for the tests and the benchmarks, which count a file of the file
// system directly.
bool CountFile(const char* path, CLineStats& stats, int* error);

// Counts `stream` from its first byte to its end into `stats` (zeroed by the
// caller). Returns false when a read fails; the stream tells why.
bool CountStream(CByteStream& stream, CLineStats& stats);

// The read buffer of the calling thread, one for all the files it counts,
// of kReadBufferSize bytes.
char* ThreadReadBuffer();
inline constexpr std::size_t kReadBufferSize = std::size_t{128} * 1024;
