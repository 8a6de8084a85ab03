// Tests of reading a file through a Windows handle: contents, size, and the
// error numbers and texts of failed opens.
#include <errno.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "test_util.h"
#include "test_util_win32.h"

namespace {

TEST(CInputFile, ReadsTheWholeFileAndItsSizeAsStored) {
  ScopedTempDir dir;
  // Bytes as stored: no CR LF folding and no end at 0x1A here.
  std::string contents = "a\r\nb\x1A\r\n";
  for (int i = 0; i < 10000; ++i) contents += static_cast<char>(i * 31 % 256);
  WriteFile(dir.Join("data.bin"), contents);

  platform::CInputFile file;
  ASSERT_TRUE(file.Open(dir.Join("data.bin").c_str()));
  std::int64_t size = -1;
  ASSERT_TRUE(file.Size(&size));
  EXPECT_EQ(size, static_cast<std::int64_t>(contents.size()));
  std::string read;
  char buffer[777];
  for (std::int64_t n; (n = file.Read(buffer, sizeof buffer)) > 0;)
    read.append(buffer, static_cast<std::size_t>(n));
  EXPECT_EQ(read, contents);
  EXPECT_EQ(file.Read(buffer, 1), 0);  // still at the end
}

TEST(CInputFile, ReportsWhyAFileCannotBeOpened) {
  ScopedTempDir dir;
  platform::CInputFile file;
  EXPECT_FALSE(file.Open(dir.Join("missing.c").c_str()));
  EXPECT_EQ(file.error(), ENOENT);
  EXPECT_EQ(platform::ErrorDescription(file.error()), "No such file or directory");
  EXPECT_FALSE(file.Open(dir.Join("missing\\a.c").c_str()));
  EXPECT_EQ(file.error(), ENOENT);

  // Windows opens no directory as a file.
  EXPECT_FALSE(file.Open(dir.path().c_str()));
  EXPECT_EQ(file.error(), EISDIR);
  EXPECT_EQ(platform::ErrorDescription(file.error()), "Is a directory");

  platform::CInputFile closed;
  EXPECT_EQ(closed.Read(nullptr, 0), -1);
  std::int64_t size;
  EXPECT_FALSE(closed.Size(&size));
}

// Only a disk file is read: a device or a pipe opened under a path is
// refused, as something that may never end.
TEST(CInputFile, RefusesWhatIsNoDiskFile) {
  ScopedNamedPipe pipe;
  const std::string pipeName = pipe.path();
  for (const std::string& path : {std::string("\\\\.\\NUL"), pipeName}) {
    platform::CInputFile file;
    EXPECT_FALSE(file.Open(path.c_str())) << path;
    EXPECT_EQ(file.error(), platform::kNotRegularFileError) << path;
  }
  EXPECT_EQ(platform::ErrorDescription(platform::kNotRegularFileError), "Not a regular file");
}

// Names reserved for devices name the files of that name in their directory.
TEST(CInputFile, OpensFilesNamedLikeDevices) {
  ScopedTempDir dir;
  for (const char* name : {"nul.h", "AUX.c", "com1.js", "CONIN$.cs"}) {
    WriteFile(dir.Join(name), "int x;\n");
    platform::CInputFile file;
    ASSERT_TRUE(file.Open(dir.Join(name).c_str())) << name;
    std::int64_t size = -1;
    ASSERT_TRUE(file.Size(&size));
    EXPECT_EQ(size, 7) << name;
  }
}

TEST(CInputFile, ALockedFileIsPermissionDenied) {
  ScopedTempDir dir;
  WriteFile(dir.Join("a.c"), "x");
  {
    ScopedLockedFile locked(dir.Join("a.c"));
    platform::CInputFile file;
    EXPECT_FALSE(file.Open(dir.Join("a.c").c_str()));
    EXPECT_EQ(file.error(), EACCES);
    EXPECT_EQ(platform::ErrorDescription(file.error()), "Permission denied");
  }
  // Readers share the file with each other, but not with a writer.
  platform::CInputFile first, second;
  ASSERT_TRUE(first.Open(dir.Join("a.c").c_str()));
  EXPECT_TRUE(second.Open(dir.Join("a.c").c_str()));
  EXPECT_FALSE(CanOpenForWriting(dir.Join("a.c")));
}

}  // namespace
