// The line classifier: sorts one trimmed line into code, comment, empty
// comment or empty line, and marks directive lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/line_stats.h"

// The bytes that count neither as code nor as comment wherever they stand.
inline constexpr unsigned char kDecorationChars[] = {0x20, '/', '|', '!',  '\\', '*', '.', '_',
                                                     '-',  '~', '^', '+',  ':',  '=', '@', '#',
                                                     0xA7, '$', '%', 0xB0, '<',  '>'};

// Whether each byte is one of them.
inline constexpr std::array<bool, 256> kIsDecoration = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : kDecorationChars) table[c] = true;
  return table;
}();

// What the rules found on one trimmed line.
struct CLineFindings {
  bool code = false;         // a counted byte outside comments
  bool comment = false;      // a counted byte inside a comment
  bool lineComment = false;  // a "//" comment
  bool blockAtEnd = false;   // a block comment is open at the line's end
};

// Adds the line of `length` bytes with `found` to `stats` in its one class,
// and leaves the block-comment state the line ends in. `startedInBlock` is
// whether a block comment was open at its start; `hashFirst`, whether its
// first byte is '#'.
inline void TallyLine(const CLineFindings& found, bool startedInBlock, bool hashFirst,
                      std::int64_t length, int& inBlockComment, CLineStats& stats) {
  stats.lines += 1;
  stats.characters += length;
  if (found.code) {
    stats.codeLines += 1;
    // Only a directive that holds code is counted as one, so that code lines
    // minus directive lines never falls below zero.
    if (!startedInBlock && hashFirst) stats.directiveLines += 1;
  } else if (found.comment) {
    stats.commentLines += 1;
  } else if (found.lineComment || found.blockAtEnd || startedInBlock) {
    stats.emptyCommentLines += 1;
  } else {
    stats.emptyLines += 1;
  }
  inBlockComment = found.blockAtEnd ? 1 : 0;
}

// Classifies the `length` bytes at `line` (trimmed, no NUL) into `stats`,
// reading and updating the file's block-comment state `inBlockComment`.
void ClassifyLine(const char* line, std::size_t length, int& inBlockComment, CLineStats& stats);

// Makes ClassifyLine and ClassifyUntrimmedLine run on the instruction set
// chosen for ScanLines now; SetScanLinesTarget calls it.
void ChooseClassifierTarget();

// Trims [begin, end) of white space at both ends and classifies what is left.
// Bytes up to `readable` (null: none beyond `end`) may be read to trim faster.
void ClassifyUntrimmedLine(const char* begin, const char* end, const char* readable,
                           int& inBlockComment, CLineStats& stats);
