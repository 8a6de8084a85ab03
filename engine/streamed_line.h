// One line classified as its bytes arrive, for lines too long to hold: the
// reader's memory stays bounded by its read size whatever a line's length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/line_stats.h"

// Classifies a line fed in pieces exactly as ClassifyUntrimmedLine classifies
// it whole. It keeps the classifier's state, the byte before and a marker
// byte that waits for the next ("/" before "/" or "*", "*" before "/"); of
// the white space at the line's end, which trimming drops, it keeps only how
// much there is and whether any of it is other than blanks.
class CStreamedLine {
 public:
  // Starts a line in the block-comment state `inBlockComment`.
  void Begin(int inBlockComment);
  // Takes the next `size` bytes of the line: no line feed, no NUL.
  void Feed(const char* data, std::size_t size);
  // Adds the line to `stats` and leaves the block-comment state it ends in.
  void Finish(int& inBlockComment, CLineStats& stats);

 private:
  enum class State : std::uint8_t { kCode, kString, kBlock, kBlockString, kLineComment, kDone };

  // Returns the first byte of [p, end) that may change the line's class or
  // state, all of [base, end) being readable.
  const unsigned char* SkipToMarker(const unsigned char* base, const unsigned char* p,
                                    const unsigned char* end) const;
  void Step(unsigned char c);
  bool TakePair(unsigned char first, unsigned char c);
  void Take(unsigned char c);
  void EnterLineComment();

  State state_ = State::kCode;
  bool startedInBlock_ = false;
  bool started_ = false;  // a byte other than white space has come
  bool hashFirst_ = false;
  bool code_ = false;
  bool comment_ = false;
  bool lineComment_ = false;
  bool block_ = false;
  unsigned char previous_ = 0;  // the last byte stepped
  unsigned char waiting_ = 0;   // a "/" or "*" whose meaning the next byte decides
  std::int64_t length_ = 0;     // the bytes from the first counted one to the last stepped
  std::int64_t heldWhite_ = 0;  // white space after the last byte stepped
  bool heldOtherThanBlank_ = false;
};
