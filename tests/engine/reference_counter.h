// Plain, rule-by-rule versions of the classifier and the reader for the
// tests to hold the fast ones against. They count every byte the way the
// rules describe it and make no attempt to be quick.
#pragma once

#include <cstddef>
#include <string>

#include "engine/classify_line.h"
#include "engine/line_stats.h"

// The 22 decoration bytes as the rules list them, written out here rather
// than read from the classifier's table, so that a byte dropped from or added
// to that table makes the two disagree.
inline constexpr unsigned char kReferenceDecorationBytes[] = {
    0x20, '/', '|', '!', '\\', '*',  '.', '_', '-',  '~', '^',
    '+',  ':', '=', '@', '#',  0xA7, '$', '%', 0xB0, '<', '>'};

inline bool ReferenceIsDecoration(unsigned char c) {
  for (unsigned char d : kReferenceDecorationBytes)
    if (c == d) return true;
  return false;
}

// Classifies `line` into `stats` as ClassifyLine must.
inline void ReferenceClassifyLine(const std::string& line, int& inBlockComment, CLineStats& stats) {
  const std::size_t n = line.size();
  stats.lines += 1;
  stats.characters += static_cast<std::int64_t>(n);
  int block = inBlockComment;
  const bool directive = block == 0 && n > 0 && line[0] == '#';
  bool inString = false;
  bool inLineComment = false;
  long codeBytes = 0;
  long commentBytes = 0;

  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    const bool hasNext = i + 1 < n;
    const unsigned char d = hasNext ? static_cast<unsigned char>(line[i + 1]) : 0;
    bool closeCheck = false;
    if (inString && c == '\\' && hasNext && d == '"') {  // an escaped quote: passed over
      i += 2;
      continue;
    } else if (inString && c == '"') {  // the string ends
      inString = false;
      closeCheck = true;
    } else if (inString) {
      closeCheck = true;
    } else if (c == '"') {  // a string starts, in a comment too
      inString = true;
      closeCheck = true;
    } else if (inLineComment || block == 1) {
      closeCheck = true;
    } else if (c == '/') {
      if (hasNext && d == '/') {
        inLineComment = true;
        i += 2;
      } else if (hasNext && d == '*') {
        block = 1;
        i += 2;
      } else {
        i += 1;
      }
      continue;
    }
    if (closeCheck && block == 1 && c == '*' && hasNext && d == '/') {
      block = 0;
      i += 2;
      continue;
    }
    if (!ReferenceIsDecoration(c)) {
      if (!inLineComment && block == 0)
        ++codeBytes;
      else
        ++commentBytes;
    }
    i += 1;
  }

  if (codeBytes > 0) {
    stats.codeLines += 1;
    if (directive) stats.directiveLines += 1;
  } else if (commentBytes > 0) {
    stats.commentLines += 1;
  } else if (inLineComment || block == 1 || inBlockComment == 1) {
    stats.emptyCommentLines += 1;
  } else {
    stats.emptyLines += 1;
  }
  inBlockComment = block;
}

inline bool ReferenceIsWhiteSpace(char c) {
  return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20;
}

// Counts the whole contents of a file as the reader must (without `bytes`):
// text-mode translation first, then line by line.
inline CLineStats ReferenceCountText(const std::string& contents) {
  std::string text;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    if (contents[i] == 0x1A) break;
    if (contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') continue;
    text += contents[i];
  }
  CLineStats stats;
  int inBlockComment = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t lf = text.find('\n', start);
    std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
    start = lf == std::string::npos ? text.size() : lf + 1;
    line = line.substr(0, line.find('\0'));
    while (!line.empty() && ReferenceIsWhiteSpace(line.back())) line.pop_back();
    std::size_t lead = 0;
    while (lead < line.size() && ReferenceIsWhiteSpace(line[lead])) ++lead;
    ReferenceClassifyLine(line.substr(lead), inBlockComment, stats);
  }
  return stats;
}
