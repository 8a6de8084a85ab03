// Tests for adding statistics records.
#include "engine/line_stats.h"

#include <gtest/gtest.h>

namespace {

// Each counter gets a value of its own, so a counter added into the wrong field changes a sum.
// With bases 100 and 10, lines must become 101 + 11 = 112.
CLineStats Numbered(std::int64_t base) {
  CLineStats s;
  s.lines = base + 1;
  s.commentLines = base + 2;
  s.directiveLines = base + 3;
  s.emptyCommentLines = base + 4;
  s.emptyLines = base + 5;
  s.codeLines = base + 6;
  s.files = base + 7;
  s.characters = base + 8;
  s.bytes = base + 9;
  return s;
}

TEST(AddStats, AddsEveryCounterButFiles) {
  CLineStats total = Numbered(100);
  const CLineStats part = Numbered(10);
  CLineStats& result = AddStats(total, part);
  EXPECT_EQ(&result, &total);
  EXPECT_EQ(total.lines, 101 + 11);
  EXPECT_EQ(total.commentLines, 102 + 12);
  EXPECT_EQ(total.directiveLines, 103 + 13);
  EXPECT_EQ(total.emptyCommentLines, 104 + 14);
  EXPECT_EQ(total.emptyLines, 105 + 15);
  EXPECT_EQ(total.codeLines, 106 + 16);
  // The one counter left alone: 107 stays, where adding the part's 17 would give 124.
  EXPECT_EQ(total.files, 107);
  EXPECT_EQ(total.characters, 108 + 18);
  EXPECT_EQ(total.bytes, 109 + 19);
  EXPECT_EQ(part, Numbered(10));
}

// One part of 3,000,000,000 already exceeds a signed 32-bit maximum of 2,147,483,647, and the sum
// of two exceeds the unsigned 4,294,967,295.
TEST(AddStats, KeepsTotalsBeyondThirtyTwoBits) {
  CLineStats total;
  CLineStats part;
  part.bytes = 3'000'000'000;
  part.characters = 3'000'000'000;
  part.lines = 3'000'000'000;
  AddStats(total, part);
  AddStats(total, part);
  EXPECT_EQ(total.bytes, 6'000'000'000);
  EXPECT_EQ(total.characters, 6'000'000'000);
  EXPECT_EQ(total.lines, 6'000'000'000);
}

}  // namespace
