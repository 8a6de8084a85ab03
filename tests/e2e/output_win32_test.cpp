// End-to-end tests of what only the Windows program shows: its output in
// text mode and the OEM code page, drive paths, and the exit status -1.
#include <gtest/gtest.h>

#include <string>

#include "e2e_util.h"
#include "test_util.h"
#include "test_util_win32.h"

namespace {

// Returns `text` with every line feed preceded by a carriage return.
std::string CrLf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

TEST(WindowsOutput, LinesEndInCrLfAndNamesAreInTheOemCodePage) {
  ScopedTempDir dir;
  // é is 0xE9 in the ANSI code page 1252 and 0x82 in the OEM code page 437.
  WriteFile(dir.Join("caf\xE9.c"), "int x;\r\n// note\n");
  RunResult r = RunProgramRaw(QUORREL_BINARY, {dir.path(), "/v"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, CrLf(kBanner + "Verbose mode enabled.\n\nProcessing path: " + dir.path() +
                        "\n\n"
                        "caf\x82.c (16 bytes, actual: 13 bytes)\n"
                        "-----------------------------------------------\n"
                        "  Number of lines of code:        1\n"
                        "  Number of directive lines:      0\n"
                        "  Number of empty lines:          0\n"
                        "  Number of comment lines:        1\n"
                        "  Number of empty comment lines:  0\n"
                        "  -------------------------------------------\n"
                        "  Total number of lines:          2\n"
                        "-----------------------------------------------\n"
                        "\n"
                        "1 file(s) processed.\n\n"
                        "Global Summary (16 bytes, actual: 13 bytes)\n"
                        "-----------------------------------------------\n"
                        "  Number of lines of code:        1\n"
                        "  Number of directive lines:      0\n"
                        "  Number of empty lines:          0\n"
                        "  Number of comment lines:        1\n"
                        "  Number of empty comment lines:  0\n"
                        "  -------------------------------------------\n"
                        "  Total number of lines:          2\n"
                        "-----------------------------------------------\n"
                        "\n"
                        "1 file(s) processed.\n\nDone.\n"));
}

TEST(WindowsOutput, AMissingPathEndsWithStatusMinusOne) {
  ScopedTempDir dir;
  RunResult r = RunProgramRaw(QUORREL_BINARY, {dir.Join("missing")});
  // The process ends with -1, which the system hands on as 0xFFFFFFFF (a
  // POSIX shell under Wine sees 255).
  EXPECT_EQ(static_cast<unsigned>(r.status), 0xFFFFFFFFu);
  EXPECT_EQ(r.out, CrLf(kBanner + kSyntax));
}

TEST(WindowsOutput, ARelativePathIsJoinedToTheDrivePathOfTheWorkingDirectory) {
  ScopedTempDir dir;
  WriteFile(dir.Join("src\\a.c"), "a;\n");
  RunResult r = RunQuorrel({"src"}, InDirectory(dir.path()));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Processing path: " + dir.Join("src") + "\n\n.\n\n"), std::string::npos)
      << r.out;

  // A directory outside the prefix's drive C: is seen through Wine's drive
  // for the POSIX root, Z:.
  const std::string source = DrivePath(QUORREL_SOURCE_DIR);
  EXPECT_EQ(source.substr(0, 3), "Z:\\");
  RunResult examples = RunQuorrel({"examples", "/s"}, InDirectory(QUORREL_SOURCE_DIR));
  EXPECT_NE(examples.out.find("Processing path: " + source + "\\examples\\demo\n"),
            std::string::npos)
      << examples.out;
}

TEST(WindowsOutput, ALockedFileIsReportedInItsOwnCrLfLines) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "a;\n");
  WriteFile(dir.Join("b.c"), "b;\n");
  ScopedLockedFile locked(dir.Join("b.c"));
  RunResult r = RunProgramRaw(QUORREL_BINARY, {dir.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "\r\n" + dir.Join("b.c") + ": Permission denied\r\n");
  EXPECT_NE(r.out.find("\r\n1 file(s) processed.\r\n"), std::string::npos) << r.out;
}

}  // namespace
