// End-to-end tests of the banner's version text, read from the version
// section of the built program and of copies with that section removed or
// replaced.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "res/version_block.h"
#include "test_util.h"
#if defined(_WIN32)
#include "test_util_win32.h"
#endif

namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

class BannerTest : public ::testing::Test {
 protected:
  // Runs objcopy with `args` and fails the test when it fails.
  void ObjCopy(const std::vector<std::string>& args) {
    RunResult r = RunProgram(QUORREL_OBJCOPY, args);
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // Returns the path of a copy of the program without its version section.
  std::string CopyWithoutVersion() {
#if defined(_WIN32)
    // There the version is a resource, which the system's resource
    // functions take out and put in.
    std::string copy = dir_.Join("quorrel-" + std::to_string(copies_++) + ".exe");
    CopyWithVersionResource(QUORREL_BINARY, copy, nullptr, 0);
#else
    std::string copy = dir_.Join("quorrel-" + std::to_string(copies_++));
    ObjCopy({"--remove-section", std::string(res::kVersionSectionName), QUORREL_BINARY, copy});
#endif
    return copy;
  }

  // Returns the path of a copy of the program whose version section holds
  // `block`.
  std::string CopyWithVersion(const res::VersionBlock& block) {
#if defined(_WIN32)
    std::string copy = dir_.Join("quorrel-" + std::to_string(copies_++) + ".exe");
    CopyWithVersionResource(QUORREL_BINARY, copy, block.bytes.data(), block.size);
    return copy;
#else
    std::string copy = CopyWithoutVersion();
    std::string blockPath = copy + ".block";
    WriteFile(blockPath,
              std::string(reinterpret_cast<const char*>(block.bytes.data()), block.size));
    std::string replaced = copy + "-replaced";
    ObjCopy(
        {"--add-section", std::string(res::kVersionSectionName) + "=" + blockPath, copy, replaced});
    return replaced;
#endif
  }

  // Runs `program` on an empty directory.
  RunResult Run(const std::string& program) { return RunProgram(program, {empty_.path()}); }

  ScopedTempDir dir_;
  ScopedTempDir empty_;
  int copies_ = 0;
};

TEST_F(BannerTest, ShowsTheProgramVersion) {
  RunResult r = RunQuorrel({empty_.path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FirstLine(r.out), "Quorrel - Version 1.03 (build 11.2)");
}

TEST_F(BannerTest, AProgramWithoutVersionShowsAnEmptyVersionAndRuns) {
  RunResult r = Run(CopyWithoutVersion());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FirstLine(r.out), "Quorrel - ");
  EXPECT_NE(r.out.find("Global Summary"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(BannerTest, ShowsTheVersionOfAReplacedSection) {
  struct Case {
    std::uint16_t major, minor, build, revision;
    std::uint32_t flags;
    const char* firstLine;
  };
  const Case cases[] = {
      // The pre-release flag, whatever the mask says.
      {1, 3, 11, 2, 0x2, "Quorrel - Version 1.03 (build 11.2) [BETA]"},
      {1, 3, 11, 2, 0x3F, "Quorrel - Version 1.03 (build 11.2) [BETA]"},
      {1, 3, 11, 2, 0x1, "Quorrel - Version 1.03 (build 11.2)"},
      // The minor version has at least two digits and is never cut.
      {1, 0, 11, 2, 0, "Quorrel - Version 1.00 (build 11.2)"},
      {1, 7, 11, 2, 0, "Quorrel - Version 1.07 (build 11.2)"},
      {1, 123, 11, 2, 0, "Quorrel - Version 1.123 (build 11.2)"},
      // Sixteen-bit components, never negative.
      {65535, 65535, 65535, 65535, 0, "Quorrel - Version 65535.65535 (build 65535.65535)"},
  };
  for (const Case& c : cases) {
    std::string program =
        CopyWithVersion(res::BuildVersionBlock(c.major, c.minor, c.build, c.revision, c.flags));
    RunResult r = Run(program);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FirstLine(r.out), c.firstLine);
  }
}

TEST_F(BannerTest, ADamagedSectionShowsAnEmptyVersion) {
  res::VersionBlock block = res::BuildVersionBlock(1, 3, 11, 2, 0);
  block.bytes[40] ^= 0xFF;  // the fixed record's signature
  RunResult r = Run(CopyWithVersion(block));
  EXPECT_EQ(r.status, 0) << r.err;
#if defined(_WIN32)
  // The system's version functions hand out the fixed record without
  // looking at its signature.
  EXPECT_EQ(FirstLine(r.out), "Quorrel - Version 1.03 (build 11.2)");
#else
  EXPECT_EQ(FirstLine(r.out), "Quorrel - ");
#endif
}

}  // namespace
