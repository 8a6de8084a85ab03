// The classifier's state machine one byte at a time, so that a line can be
// classified across reads. Only lines too long to hold come here; the
// classifier proper runs over every other line in place.
#include "engine/streamed_line.h"

#include "engine/byte_search.h"
#include "engine/classify_line.h"

namespace {

inline bool IsWhiteSpace(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }

}  // namespace

void CStreamedLine::Begin(int inBlockComment) {
  *this = CStreamedLine();
  startedInBlock_ = inBlockComment != 0;
  block_ = startedInBlock_;
  state_ = startedInBlock_ ? State::kBlock : State::kCode;
}

void CStreamedLine::Feed(const char* data, std::size_t size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  const unsigned char* end = p + size;
  if (!started_) {
    while (p != end && IsWhiteSpace(*p)) ++p;  // the line's leading white space
    if (p == end) return;
    started_ = true;
    hashFirst_ = *p == '#';
  }
  // White space that the line's end may yet trim is held back as a count:
  // to the classifier, a run of it is what one blank is when it holds only
  // blanks (a decoration byte), and what one tab is otherwise (a counted
  // byte), as no white byte opens or closes anything.
  const unsigned char* last = end;
  while (last != p && IsWhiteSpace(last[-1])) --last;
  if (last == p) {
    heldWhite_ += end - p;
    for (; p != end; ++p) heldOtherThanBlank_ |= *p != ' ';
    return;
  }
  if (heldWhite_ > 0) {
    Step(heldOtherThanBlank_ ? '\t' : ' ');
    length_ += heldWhite_;
    heldWhite_ = 0;
    heldOtherThanBlank_ = false;
  }
  length_ += last - p;
  const unsigned char* const base = p;
  while (p != last && state_ != State::kDone) {
    if (waiting_ == 0) {
      // Once a line has its class, most bytes change nothing until a quote
      // or a comment marker: those are searched for, not stepped through.
      const unsigned char* next = SkipToMarker(base, p, last);
      if (next != p) {
        previous_ = next[-1];
        p = next;
        if (p == last) break;
      }
    }
    Step(*p++);
  }
  heldWhite_ = end - last;
  for (const unsigned char* q = last; q != end; ++q) heldOtherThanBlank_ |= *q != ' ';
}

const unsigned char* CStreamedLine::SkipToMarker(const unsigned char* base, const unsigned char* p,
                                                 const unsigned char* end) const {
  switch (state_) {
    case State::kCode:
      return code_ ? FindEitherByte(base, p, end, '"', '/') : p;
    case State::kString:
      return code_ ? FindEitherByte(base, p, end, '"', '"') : p;
    case State::kBlock:
      return code_ || comment_ ? FindEitherByte(base, p, end, '*', '"') : p;
    case State::kBlockString:
      return FindEitherByte(base, p, end, '*', '"');
    default:
      return p;
  }
}

void CStreamedLine::Finish(int& inBlockComment, CLineStats& stats) {
  // A marker left waiting at the end stood alone: it changes nothing.
  TallyLine({code_, comment_, lineComment_, block_}, startedInBlock_, hashFirst_, length_,
            inBlockComment, stats);
}

void CStreamedLine::Step(unsigned char c) {
  if (state_ == State::kDone) return;
  const unsigned char first = waiting_;
  waiting_ = 0;
  if (first == 0 || !TakePair(first, c)) Take(c);
  previous_ = c;
}

// Takes `c` as the byte after the marker `first`; returns false when the two
// make nothing together, so that `c` is taken on its own.
bool CStreamedLine::TakePair(unsigned char first, unsigned char c) {
  if (first == '/') {  // only in code
    if (c == '/') {
      if (code_) {
        state_ = State::kDone;  // nothing after it can open a block comment
      } else {
        EnterLineComment();
      }
      return true;
    }
    if (c == '*') {
      block_ = true;
      state_ = State::kBlock;
      return true;
    }
    return false;
  }
  // A "*" in a block comment, in a string there or not.
  if (c != '/') return false;
  block_ = false;
  state_ = state_ == State::kBlockString ? State::kString : State::kCode;
  return true;
}

void CStreamedLine::EnterLineComment() {
  lineComment_ = true;
  state_ = code_ || comment_ ? State::kDone : State::kLineComment;
}

void CStreamedLine::Take(unsigned char c) {
  switch (state_) {
    case State::kCode:
      if (c == '/') {
        waiting_ = c;
      } else if (!code_ && kIsDecoration[c]) {
        // nothing counted yet
      } else if (c == '"') {
        code_ = true;
        state_ = State::kString;
      } else {
        code_ = true;
      }
      break;
    case State::kString:
      // A double quote closes the string unless a backslash stands right
      // before it. Reached with nothing counted only when a block comment
      // ended inside a string: its bytes are code then.
      if (c == '"' && previous_ != '\\') {
        code_ = true;
        state_ = State::kCode;
      } else if (!code_ && c != '"' && !kIsDecoration[c]) {
        code_ = true;
      }
      break;
    case State::kBlock:
      if (c == '*') {
        waiting_ = c;
      } else if (!comment_ && !code_ && kIsDecoration[c]) {
        // nothing counted yet
      } else {
        comment_ = true;
        if (c == '"') state_ = State::kBlockString;  // a quote starts a string even here
      }
      break;
    case State::kBlockString:
      if (c == '*') {
        waiting_ = c;
      } else if (c == '"' && previous_ != '\\') {
        state_ = State::kBlock;
      }
      break;
    case State::kLineComment:
      if (!kIsDecoration[c]) {
        comment_ = true;
        state_ = State::kDone;
      }
      break;
    case State::kDone:
      break;
  }
}
