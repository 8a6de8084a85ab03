// End-to-end test of a root longer than MAX_PATH in the Windows program: a
// directory reached through "\\?\" is listed, and each of its entries is
// reported as a path that does not fit, as a deeper entry would be.
#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace {

TEST(WindowsLongRoot, EachEntryOfARootLongerThanMaxPathIsReported) {
  ScopedTempDir dir;
  // Six names of 50 characters take the root past 260 characters.
  std::string deep;
  for (char c = 'a'; c < 'g'; ++c) deep += std::string(50, c) + "\\";
  deep.pop_back();
  WriteFile(dir.Join(deep + "\\main.c"), "int x;\n");
  WriteFile(dir.Join(deep + "\\sub\\other.c"), "int y;\n");
  const std::string root = "\\\\?\\" + dir.Join(deep);
  ASSERT_GT(root.size(), 260u);

  RunResult r = RunQuorrel({root, "/s", "/v"});
  EXPECT_EQ(r.status, 0);
  // Paths are reported cut to 259 characters, the most a path may hold.
  const std::string cutMain = (root + "\\main.c").substr(0, 259);
  const std::string cutSub = (root + "\\sub").substr(0, 259);
  EXPECT_EQ(r.err, "\n" + cutMain + ": File name too long\n\n" + cutSub + ": File name too long\n");
  EXPECT_NE(r.out.find("0 file(s) processed."), std::string::npos) << r.out;
}

}  // namespace
