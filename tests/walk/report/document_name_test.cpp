// Tests of the names and paths that documents show: valid UTF-8 as it is,
// anything else repaired and marked, and the path as typed in place of the
// path as processed.
#include "walk/report/document_name.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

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

TEST(DocumentPath, BeginsWithThePathAsTyped) {
  struct Case {
    const char* path;  // as the walk reached it ("/" the system's separator)
    const char* root;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"/home/me/src", "/home/me/src", "src", "src"},
      {"/home/me/src/lib/a.c", "/home/me/src", "src", "src/lib/a.c"},
      {"/home/me/src/a.c", "/home/me/src", "src/", "src/a.c"},  // no separator doubled
      {"/home/me/a.c", "/home/me", "", "./a.c"},                // none typed: "."
      {"/home/me", "/home/me", "", "."},
      {"/home/me/src/a.c", "/home/me/src", "./x/../src", "./x/../src/a.c"},  // kept as typed
      {"/a.c", "/", "/", "/a.c"},                                            // a root ends with "/"
      {"/a.c", "/", "../..", "../../a.c"},
      {"/elsewhere/a.c", "/home/me", "w", "/elsewhere/a.c"},  // outside: as it is
  };
  for (const Case& c : cases) {
    const std::string path = SystemPath(c.path);
    EXPECT_EQ(DocumentPath(path, {SystemPath(c.root), SystemPath(c.typed)}), SystemPath(c.shown))
        << c.path << " " << c.typed;
  }
  // Without a root, a path is shown as it is.
  EXPECT_EQ(DocumentPath("/home/me/a.c", {}), "/home/me/a.c");
}

}  // namespace
