// Tests of reading a file: contents, size, error codes and texts.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"
#include "test_util.h"

namespace {

std::string ReadAll(platform::CInputFile& file, std::size_t chunk) {
  std::string result;
  std::string buffer(chunk, '\0');
  for (;;) {
    std::int64_t n = file.Read(buffer.data(), buffer.size());
    EXPECT_GE(n, 0);
    if (n <= 0) return result;
    result.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

TEST(CInputFile, ReadsTheWholeFileAndItsSize) {
  ScopedTempDir dir;
  std::string contents;
  for (int i = 0; i < 10000; ++i) contents += static_cast<char>(i * 31 % 256);
  WriteFile(dir.Join("data.bin"), contents);

  platform::CInputFile file;
  ASSERT_TRUE(file.Open(dir.Join("data.bin").c_str()));
  std::int64_t size = -1;
  ASSERT_TRUE(file.Size(&size));
  EXPECT_EQ(size, 10000);
  EXPECT_EQ(ReadAll(file, 777), contents);
  char byte;
  EXPECT_EQ(file.Read(&byte, 1), 0);  // still at the end

  // Opened again, the object reads the other file from its start.
  WriteFile(dir.Join("other.c"), "int x;\n");
  ASSERT_TRUE(file.Open(dir.Join("other.c").c_str()));
  EXPECT_EQ(ReadAll(file, 4096), "int x;\n");
}

TEST(CInputFile, ReportsSizesBeyond32Bits) {
  ScopedTempDir dir;
  std::string path = dir.Join("sparse");
  int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const std::int64_t kSize = (std::int64_t{5} << 30) + 3;
  if (ftruncate(fd, kSize) != 0) {
    close(fd);
    GTEST_SKIP() << "the file system holds no sparse file of 5 GiB";
  }
  close(fd);
  platform::CInputFile file;
  ASSERT_TRUE(file.Open(path.c_str()));
  std::int64_t size = 0;
  ASSERT_TRUE(file.Size(&size));
  EXPECT_EQ(size, kSize);
}

TEST(CInputFile, ReportsWhyAFileCannotBeRead) {
  ScopedTempDir dir;
  platform::CInputFile file;
  EXPECT_FALSE(file.Open(dir.Join("missing.c").c_str()));
  EXPECT_EQ(file.error(), ENOENT);
  EXPECT_EQ(platform::ErrorDescription(file.error()), "No such file or directory");

  // A directory is no file to read.
  EXPECT_FALSE(file.Open(dir.path().c_str()));
  EXPECT_EQ(file.error(), EISDIR);
  char buffer[16];

  platform::CInputFile closed;
  EXPECT_EQ(closed.Read(buffer, sizeof buffer), -1);
  std::int64_t size;
  EXPECT_FALSE(closed.Size(&size));
}

TEST(CInputFile, ReportsPermissionDenied) {
  if (RunningAsRoot()) GTEST_SKIP() << "permission bits do not stop root";
  ScopedTempDir dir;
  WriteFile(dir.Join("secret.c"), "x");
  ASSERT_EQ(chmod(dir.Join("secret.c").c_str(), 0), 0);
  platform::CInputFile file;
  EXPECT_FALSE(file.Open(dir.Join("secret.c").c_str()));
  EXPECT_EQ(file.error(), EACCES);
  EXPECT_EQ(platform::ErrorDescription(file.error()), "Permission denied");
}

// Whatever stands under a name by the time it is opened, only a regular file
// is read: a FIFO (opened without waiting for a writer) and a device are
// refused, through a link too.
TEST(CInputFile, RefusesWhatIsNoRegularFile) {
  ScopedTempDir dir;
  std::string fifo = dir.Join("fifo.c");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.Join("zero.c").c_str()), 0);
  // In a child with an alarm, so that a blocking open fails the test instead
  // of hanging it.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(10);
    int code = 0;
    for (const std::string& path : {fifo, dir.Join("zero.c"), std::string("/dev/null")}) {
      platform::CInputFile file;
      ++code;
      if (file.Open(path.c_str()) || file.error() != platform::kNotRegularFileError) _exit(code);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the path that was opened: number " << WEXITSTATUS(status);
  EXPECT_EQ(platform::ErrorDescription(platform::kNotRegularFileError), "Not a regular file");
}

TEST(CInputFile, ClosesItsDescriptor) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "x");
  int probe = open("/dev/null", O_RDONLY);
  ASSERT_GE(probe, 0);
  close(probe);
  {
    platform::CInputFile file;
    ASSERT_TRUE(file.Open(dir.Join("a.c").c_str()));
    ASSERT_TRUE(file.Open(dir.Join("a.c").c_str()));  // the first descriptor goes
  }
  // The lowest free descriptor is free again.
  int again = open("/dev/null", O_RDONLY);
  EXPECT_EQ(again, probe);
  close(again);
}

}  // namespace
