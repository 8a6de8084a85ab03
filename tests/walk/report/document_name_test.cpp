// Tests for the names of documents: valid UTF-8 as it is, anything else
// repaired and marked.
#include "walk/report/document_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(DocumentNameTest, TellsWhenItWasRepaired) {
  const CDocumentName good = MakeDocumentName("dir/a.c");
  EXPECT_EQ(good.text, "dir/a.c");
  EXPECT_FALSE(good.replaced);
#if !defined(_WIN32)  // there names are converted from the ANSI code page
  const CDocumentName bad = MakeDocumentName("dir/\xE9.c");
  EXPECT_EQ(bad.text, "dir/" + kReplacement + ".c");
  EXPECT_TRUE(bad.replaced);
#endif
}

}  // namespace
