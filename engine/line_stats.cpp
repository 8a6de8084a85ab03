// Adding one statistics record into another.
#include "engine/line_stats.h"

CLineStats& AddStats(CLineStats& total, const CLineStats& part) {
  // `files` is counted by the walk itself, once per file it has counted.
  total.lines += part.lines;
  total.commentLines += part.commentLines;
  total.directiveLines += part.directiveLines;
  total.emptyCommentLines += part.emptyCommentLines;
  total.emptyLines += part.emptyLines;
  total.codeLines += part.codeLines;
  total.characters += part.characters;
  total.bytes += part.bytes;
  return total;
}
