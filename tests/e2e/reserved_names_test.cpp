// Names that Windows reserves for devices (CON, PRN, AUX, NUL, COM0-9,
// LPT0-9, CONIN$, CONOUT$, in any case, with any extension) are files and
// directories like any other: every system counts the same tree the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_util.h"
#include "test_util.h"

namespace {

TEST(ReservedNamesEndToEnd, AreCountedAsTheFilesTheyAre) {
  ScopedTempDir dir;
  std::vector<std::string> names = {"con.c",      "PRN.h",     "Aux.cpp",    "nul.h",
                                    "nul.c.java", "CONIN$.cs", "conout$.js", "aux.hpp.php"};
  for (int i = 0; i <= 9; ++i) {
    names.push_back((i % 2 ? "COM" : "com") + std::to_string(i) + ".c");
    names.push_back((i % 2 ? "lpt" : "Lpt") + std::to_string(i) + ".h");
  }
  // File i holds i + 1 lines of code.
  std::string text;
  for (const std::string& name : names) {
    text += "x;\n";
    WriteFile(dir.Join(name), text);
  }
  // A directory of such a name is listed and entered too.
  WriteFile(dir.Join("aux/nul.c"), "int a;\n");
  WriteFile(dir.Join("CON.d/com1.c"), "int b;\n");

  RunResult r = RunQuorrel({dir.path(), "/s", "/v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string heading = "\n" + names[i] + " (" + std::to_string(3 * (i + 1)) +
                                " bytes, actual: " + std::to_string(2 * (i + 1)) + " bytes)\n";
    EXPECT_NE(r.out.find(heading), std::string::npos) << heading;
  }
  EXPECT_NE(r.out.find("Processing path: " + SystemPath(dir.Join("aux")) +
                       "\n\nnul.c (7 bytes, actual: 6 bytes)\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("Processing path: " + SystemPath(dir.Join("CON.d")) +
                       "\n\ncom1.c (7 bytes, actual: 6 bytes)\n"),
            std::string::npos);
  // 28 files of 1 to 28 lines, and the two in the directories.
  EXPECT_NE(r.out.find("  Total number of lines:          408\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n30 file(s) processed.\n\nDone.\n"), std::string::npos);

  // Named on its own, such a file is the file too.
  RunResult one = RunQuorrel({dir.Join("nul.h"), "/v"});
  EXPECT_EQ(one.status, 0);
  EXPECT_NE(one.out.find("\nnul.h (12 bytes, actual: 8 bytes)\n"), std::string::npos) << one.out;
}

}  // namespace
