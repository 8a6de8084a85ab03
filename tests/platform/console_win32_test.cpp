// Tests of the Windows console functions: the OEM conversion and the text
// mode of the standard streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "test_util.h"

namespace {

TEST(CharToOemBuffA, ConvertsAnsiToOemInPlace) {
  // é is 0xE9 in code page 1252 and 0x82 in the OEM pages 437 and 850;
  // ASCII and the terminator stay as they are.
  char text[] = "caf\xE9 100%s\n";
  ASSERT_TRUE(platform::CharToOemBuffA(text, sizeof text));
  EXPECT_EQ(std::string(text, sizeof text), std::string("caf\x82 100%s\n", sizeof text));
}

// Points descriptor `fd` at a fresh file opened in binary mode, so the file
// receives exactly the bytes the stream sends; puts the stream back when
// the object goes.
class RedirectedStream {
 public:
  RedirectedStream(int fd, const std::string& path) : fd_(fd), saved_(_dup(fd)) {
    int file = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0644);
    EXPECT_GE(file, 0);
    _dup2(file, fd_);
    _close(file);
  }
  ~RedirectedStream() {
    _dup2(saved_, fd_);
    _close(saved_);
  }

 private:
  int fd_;
  int saved_;
};

TEST(WriteStdout, SendsLineFeedsAsCrLf) {
  ScopedTempDir dir;
  const std::string out = dir.Join("out.txt");
  const std::string err = dir.Join("err.txt");
  {
    RedirectedStream redirectOut(1, out);
    RedirectedStream redirectErr(2, err);
    platform::InitStandardStreams();
    platform::WriteStdout("a\nb\r\n\n", 6);
    platform::WriteStdout("", 0);
    platform::WriteStderr("\nx.c: Permission denied\n", 24);
  }
  EXPECT_EQ(ReadWholeFile(out), "a\r\nb\r\r\n\r\n");  // a CR already there is kept
  EXPECT_EQ(ReadWholeFile(err), "\r\nx.c: Permission denied\r\n");
}

// A write to a closed stream fails quietly and is dropped: the run goes on,
// and once there is a stream again the next write arrives, alone.
TEST(WriteStdout, AClosedStreamIsIgnored) {
  ScopedTempDir dir;
  const std::string out = dir.Join("out.txt");
  {
    RedirectedStream redirect(1, out);
    const int file = _dup(1);
    _close(1);
    platform::WriteStdout("lost\n", 5);
    _dup2(file, 1);
    _close(file);
    platform::InitStandardStreams();
    platform::WriteStdout("kept\n", 5);
  }
  EXPECT_EQ(ReadWholeFile(out), "kept\r\n");
}

}  // namespace
