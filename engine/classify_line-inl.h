// The line classifier. It walks a line once as a small state machine and, in
// each state, skips in bulk the bytes that can no longer change the line's
// class or the block-comment state it leaves behind.
//
// This text is compiled once for each instruction set the searches run on:
// a file includes it inside a namespace of its own that provides
// FindEitherByte and SkipWhiteSpace (engine/byte_search-inl.h, or the plain
// ones of engine/byte_search_plain.h), once for each such namespace, so it
// has no include guard. It defines ClassifyLineOn and
// ClassifyUntrimmedLineOn there, which ClassifyLine and
// ClassifyUntrimmedLine run on the chosen instruction set. The headers it
// needs (<cstring>, engine/classify_line.h) come before the namespace.

using Byte = unsigned char;

enum class State { kCode, kString, kBlock, kBlockString, kLineComment, kDone };

// One line on its way through the scan. Only whether a code or a comment
// byte has been seen matters for the class, so the counts are flags, and a
// state stops looking at single bytes as soon as its flag is set.
struct CLineScan {
  const Byte* begin;
  const Byte* p;
  const Byte* end;
  bool block;
  bool code = false;
  bool comment = false;
  bool lineComment = false;

  bool NextIs(Byte d) const { return end - p >= 2 && p[1] == d; }
  // A double quote inside a string closes it unless a backslash stands right
  // before it: in a string every byte before a quote is taken on its own, so
  // that backslash always starts the escape pair.
  bool QuoteEscaped() const { return p[-1] == '\\'; }

  // Outside strings and comments.
  State Code() {
    if (!code) {
      for (; p != end; ++p) {
        const Byte c = *p;
        if (c == '/') {
          if (NextIs('/')) {
            p += 2;
            return State::kLineComment;
          }
          if (NextIs('*')) {
            p += 2;
            block = true;
            return State::kBlock;
          }
        } else if (!kIsDecoration[c]) {
          break;
        }
      }
      if (p == end) return State::kDone;
      code = true;
      if (*p++ == '"') return State::kString;
    }
    // The line is a code line now; only a string or a comment can still
    // change the block-comment state.
    for (;;) {
      p = FindEitherByte(begin, p, end, '"', '/');
      if (p == end) return State::kDone;
      if (*p == '"') {
        ++p;
        return State::kString;
      }
      if (NextIs('/')) return State::kDone;  // nothing after it can open a block comment
      if (NextIs('*')) {
        p += 2;
        block = true;
        return State::kBlock;
      }
      ++p;
    }
  }

  // In a string outside a block comment.
  State String() {
    if (!code) {
      // Reached when a block comment ended inside a string: its bytes are code.
      for (; p != end; ++p) {
        const Byte c = *p;
        if (c == '"') {
          if (QuoteEscaped()) continue;  // the pair counts for nothing
          ++p;
          code = true;
          return State::kCode;
        }
        if (!kIsDecoration[c]) break;
      }
      if (p == end) return State::kDone;
      code = true;
      ++p;
    }
    for (;;) {
      const void* quote = std::memchr(p, '"', static_cast<std::size_t>(end - p));
      if (quote == nullptr) return State::kDone;
      p = static_cast<const Byte*>(quote);
      const bool escaped = QuoteEscaped();
      ++p;
      if (!escaped) return State::kCode;
    }
  }

  // In a block comment outside a string.
  State Block() {
    if (!comment && !code) {
      for (; p != end; ++p) {
        const Byte c = *p;
        if (c == '*' && NextIs('/')) {
          p += 2;
          block = false;
          return State::kCode;
        }
        if (!kIsDecoration[c]) break;
      }
      if (p == end) return State::kDone;
      comment = true;
      if (*p++ == '"') return State::kBlockString;
    }
    for (;;) {
      p = FindEitherByte(begin, p, end, '*', '"');
      if (p == end) return State::kDone;
      if (*p == '"') {
        // A quote starts a string even inside a block comment.
        ++p;
        return State::kBlockString;
      }
      if (NextIs('/')) {
        p += 2;
        block = false;
        return State::kCode;
      }
      ++p;
    }
  }

  // In a string that started inside a block comment: the string hides slashes,
  // but star-slash still ends the comment.
  State BlockString() {
    for (;;) {
      p = FindEitherByte(begin, p, end, '"', '*');
      if (p == end) return State::kDone;
      if (*p == '"') {
        const bool escaped = QuoteEscaped();
        ++p;
        if (!escaped) return State::kBlock;
      } else if (NextIs('/')) {
        p += 2;
        block = false;
        return State::kString;
      } else {
        ++p;
      }
    }
  }

  // After two slashes outside a block comment. Nothing can open a block
  // comment again, so only whether a counted byte follows is still open; the
  // first byte that is not a decoration byte is always counted, as no string
  // can have started before it.
  State LineComment() {
    lineComment = true;
    if (!code && !comment) {
      for (; p != end; ++p) {
        if (!kIsDecoration[*p]) {
          comment = true;
          break;
        }
      }
    }
    return State::kDone;
  }
};

inline void ClassifyLineOn(const char* line, std::size_t length, int& inBlockComment,
                           CLineStats& stats) {
  const Byte* begin = reinterpret_cast<const Byte*>(line);
  const bool startedInBlock = inBlockComment != 0;
  CLineScan scan{begin, begin, begin + length, startedInBlock};

  State state = startedInBlock ? State::kBlock : State::kCode;
  while (state != State::kDone) {
    switch (state) {
      case State::kCode:
        state = scan.Code();
        break;
      case State::kString:
        state = scan.String();
        break;
      case State::kBlock:
        state = scan.Block();
        break;
      case State::kBlockString:
        state = scan.BlockString();
        break;
      case State::kLineComment:
        state = scan.LineComment();
        break;
      case State::kDone:
        break;
    }
  }

  TallyLine({scan.code, scan.comment, scan.lineComment, scan.block}, startedInBlock,
            length != 0 && line[0] == '#', static_cast<std::int64_t>(length), inBlockComment,
            stats);
}

// Trims [begin, end) of white space at both ends and classifies what is left;
// the bytes up to `readable` (null: none beyond `end`) may be read to trim
// faster.
inline void ClassifyUntrimmedLineOn(const char* begin, const char* end, const char* readable,
                                    int& inBlockComment, CLineStats& stats) {
  while (end != begin && IsWhiteSpaceByte(static_cast<unsigned char>(end[-1]))) --end;
  begin = SkipWhiteSpace(begin, end, readable);
  ClassifyLineOn(begin, static_cast<std::size_t>(end - begin), inBlockComment, stats);
}
