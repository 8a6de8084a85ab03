// Tests for the output channel: the level gate, literal text and the
// framing of error messages.
#include "app/console.h"

#include <gtest/gtest.h>

#include <string>

#include "util/hresult_error.h"

namespace {

// Every test starts with a default g_console and both standard streams captured, prints through
// it, then calls Collect before checking out_ and err_.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_console = CConsole();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
  }
  void TearDown() override { g_console = CConsole(); }

  // Ends both captures. Each test has to get here, since gtest aborts when a capture starts while
  // another is active, as the next SetUp would do.
  void Collect() {
    out_ = testing::internal::GetCapturedStdout();
    err_ = testing::internal::GetCapturedStderr();
  }

  std::string out_, err_;
};

TEST_F(ConsoleTest, PrintLevelIsGatedByTheDisplayLevel) {
  // Dropped at the default level, so the text appears once in out_, from the second call.
  g_console.PrintLevel(DISPLAY_VERBOSE, "%d file(s) processed.", 3);
  g_console.displayLevel = DISPLAY_VERBOSE;
  g_console.PrintLevel(DISPLAY_VERBOSE, "%d file(s) processed.", 3);
  Collect();
  EXPECT_EQ(out_, "3 file(s) processed.");
  EXPECT_EQ(err_, "");
}

TEST_F(ConsoleTest, ArgumentsAreWrittenLiterally) {
  g_console.Print(".");
  g_console.Print(".");
  g_console.Print("Processing path: %s\n\n", "/t/100%s%d");
  g_console.Print("%s", "");
  // PrintText must not treat its argument as a format: %s, %n and %d would read arguments that
  // were never passed.
  std::string text = "name %s %n%d";
  g_console.PrintText(text.c_str());
  Collect();
  EXPECT_EQ(out_, "..Processing path: /t/100%s%d\n\nname %s %n%d");
  EXPECT_EQ(text, "name %s %n%d");
}

TEST_F(ConsoleTest, PrintErrorFramesItsMessageOnStandardError) {
  g_console.PrintError("%s: %s", "/t/a.c", "Permission denied");
  Collect();
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "\n/t/a.c: Permission denied\n");
}

TEST_F(ConsoleTest, PrintNoticeWritesOneLineAfterTheProgramName) {
  g_console.PrintNotice("\"%s\" does not exist", "100%s");
  Collect();
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "quorrel: \"100%s\" does not exist\n");
}

TEST_F(ConsoleTest, NullFormatRaisesInvalidArgument) {
  const char* none = nullptr;
  // Zero is a success code, so a call that throws nothing fails the check below.
  HRESULT raised = 0;
  try {
    g_console.PrintText(none);
  } catch (const CHResultError& e) {
    raised = e.hresult();
  }
  Collect();
  EXPECT_EQ(static_cast<std::uint32_t>(raised), 0x80070057u);
  EXPECT_EQ(out_, "");
}

TEST(HResultTest, FromSystemErrorCode) {
  EXPECT_EQ(static_cast<std::uint32_t>(HResultFromWin32(5)), 0x80070005u);
  // Only the low 16 bits are kept: 0x12345 becomes 0x2345, joined to 0x80070000.
  EXPECT_EQ(static_cast<std::uint32_t>(HResultFromWin32(0x12345)), 0x80072345u);
  // Zero stays success instead of becoming 0x80070000.
  EXPECT_EQ(HResultFromWin32(0), 0);
}

}  // namespace
