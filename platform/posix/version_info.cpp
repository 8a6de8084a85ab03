// The version resource on POSIX: a VS_VERSIONINFO block in a named section of
// the ELF executable, found through the file's section headers. Every offset
// and size is checked against the file, so a damaged file yields no version
// rather than a crash.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "res/version_block.h"

namespace platform {

namespace {

// A block's length is a 16-bit field; a section much larger than that is
// not a version block.
constexpr std::uint64_t kMaxBlockSize = 0x10000;
// Bounds what a damaged header can make the reader allocate.
constexpr std::uint64_t kMaxTableSize = std::uint64_t{16} << 20;

constexpr std::uint32_t kSectionNoBits = 8;       // SHT_NOBITS: no bytes in the file
constexpr std::uint32_t kExtendedIndex = 0xFFFF;  // SHN_XINDEX

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(Le16(p)) | (static_cast<std::uint32_t>(Le16(p + 2)) << 16);
}
std::uint64_t Le64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(Le32(p)) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

class FileReader {
 public:
  ~FileReader() {
    if (fd_ >= 0) close(fd_);
  }
  bool Open(const char* path) {
    fd_ = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) return Fail(ENOEXEC);
    size_ = static_cast<std::uint64_t>(st.st_size);
    return true;
  }
  std::uint64_t size() const { return size_; }
  // True when [offset, offset + length) lies inside the file.
  bool Holds(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size_ && length <= size_ - offset;
  }
  bool ReadAt(std::uint64_t offset, void* out, std::uint64_t length) const {
    if (!Holds(offset, length)) return Fail(ENODATA);
    auto* p = static_cast<std::uint8_t*>(out);
    while (length > 0) {
      ssize_t n = pread(fd_, p, length, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Fail(n < 0 ? errno : ENODATA);
      p += n;
      offset += static_cast<std::uint64_t>(n);
      length -= static_cast<std::uint64_t>(n);
    }
    return true;
  }
  static bool Fail(int error) {
    errno = error;
    return false;
  }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

struct SectionHeader {
  std::uint32_t name = 0;
  std::uint32_t type = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint32_t link = 0;
};

SectionHeader ParseSectionHeader(const std::uint8_t* p, bool is64) {
  SectionHeader h;
  h.name = Le32(p);
  h.type = Le32(p + 4);
  if (is64) {
    h.offset = Le64(p + 0x18);
    h.size = Le64(p + 0x20);
    h.link = Le32(p + 0x28);
  } else {
    h.offset = Le32(p + 0x10);
    h.size = Le32(p + 0x14);
    h.link = Le32(p + 0x18);
  }
  return h;
}

// Reads the bytes of section `h` from the file, at most `limit` of them.
bool ReadSection(const FileReader& file, const SectionHeader& h, std::uint64_t limit,
                 std::vector<std::uint8_t>* bytes) {
  if (h.type == kSectionNoBits || h.size > limit) return FileReader::Fail(ENODATA);
  if (!file.Holds(h.offset, h.size)) return FileReader::Fail(ENODATA);
  bytes->resize(h.size);
  return file.ReadAt(h.offset, bytes->data(), h.size);
}

// Finds the section named `wanted` of the ELF file (32 or 64 bits,
// little-endian).
bool FindSection(const FileReader& file, std::string_view wanted, SectionHeader* found) {
  std::uint8_t header[64] = {};
  if (!file.ReadAt(0, header, std::min<std::uint64_t>(sizeof header, file.size()))) return false;
  if (file.size() < 52 ||
      std::memcmp(header,
                  "\x7F"
                  "ELF",
                  4) != 0 ||
      (header[4] != 1 && header[4] != 2) || header[5] != 1)
    return FileReader::Fail(ENOEXEC);
  const bool is64 = header[4] == 2;
  if (is64 && file.size() < 64) return FileReader::Fail(ENOEXEC);

  const std::uint64_t tableOffset = is64 ? Le64(header + 0x28) : Le32(header + 0x20);
  const std::uint16_t entrySize = Le16(header + (is64 ? 0x3A : 0x2E));
  std::uint64_t count = Le16(header + (is64 ? 0x3C : 0x30));
  std::uint64_t namesIndex = Le16(header + (is64 ? 0x3E : 0x32));
  const std::uint64_t minEntrySize = is64 ? 64 : 40;
  if (tableOffset == 0 || entrySize < minEntrySize || !file.Holds(tableOffset, entrySize))
    return FileReader::Fail(ENODATA);

  // With many sections the real count and string-table index live in the
  // first section header.
  if (count == 0 || namesIndex == kExtendedIndex) {
    std::uint8_t first[64];
    if (!file.ReadAt(tableOffset, first, minEntrySize)) return false;
    SectionHeader zero = ParseSectionHeader(first, is64);
    if (count == 0) count = zero.size;
    if (namesIndex == kExtendedIndex) namesIndex = zero.link;
  }
  if (count == 0 || count > (file.size() - tableOffset) / entrySize ||
      count * entrySize > kMaxTableSize || namesIndex == 0 || namesIndex >= count)
    return FileReader::Fail(ENODATA);

  std::vector<std::uint8_t> table(count * entrySize);
  if (!file.ReadAt(tableOffset, table.data(), table.size())) return false;
  std::vector<std::uint8_t> names;
  if (!ReadSection(file, ParseSectionHeader(table.data() + namesIndex * entrySize, is64),
                   kMaxTableSize, &names))
    return false;

  for (std::uint64_t i = 1; i < count; ++i) {
    SectionHeader h = ParseSectionHeader(table.data() + i * entrySize, is64);
    // The name must end with its NUL inside the string table.
    if (h.name >= names.size() || names.size() - h.name < wanted.size() + 1) continue;
    const char* name = reinterpret_cast<const char*>(names.data() + h.name);
    if (std::memcmp(name, wanted.data(), wanted.size()) != 0 || name[wanted.size()] != '\0')
      continue;
    *found = h;
    return true;
  }
  return FileReader::Fail(ENODATA);
}

bool IsAligned4(std::size_t offset) { return offset % 4 == 0; }

// Returns the offset just past the NUL-terminated UTF-16 `key` at `offset` of
// a record that ends at `end`, or 0 when the key is not there.
std::size_t MatchKey(const std::uint8_t* block, std::size_t offset, std::size_t end,
                     std::string_view key) {
  if (offset > end) return 0;
  for (char c : key) {
    if (end - offset < 2 || Le16(block + offset) != static_cast<std::uint8_t>(c)) return 0;
    offset += 2;
  }
  if (end - offset < 2 || Le16(block + offset) != 0) return 0;
  return offset + 2;
}

// Checks the root header and key of a block of `size` bytes.
bool IsVersionBlock(const std::uint8_t* block, std::size_t size) {
  if (size < 6) return false;
  const std::size_t length = Le16(block);
  return length >= 6 && length <= size && MatchKey(block, 6, length, res::kVersionInfoKey) != 0;
}

// Finds the version section of `path` and reads it whole.
bool ReadVersionSection(const char* path, std::vector<std::uint8_t>* bytes) {
  if (path == nullptr) return FileReader::Fail(EINVAL);
  FileReader file;
  SectionHeader section;
  if (!file.Open(path) || !FindSection(file, res::kVersionSectionName, &section) ||
      !ReadSection(file, section, kMaxBlockSize, bytes))
    return false;
  if (!IsVersionBlock(bytes->data(), bytes->size())) return FileReader::Fail(ENODATA);
  return true;
}

}  // namespace

std::uint32_t GetModuleFileNameA(void* module, char* buffer, std::uint32_t size) {
  if (module != nullptr || buffer == nullptr || size == 0) {
    errno = EINVAL;
    return 0;
  }
  ssize_t n = readlink("/proc/self/exe", buffer, size);
  if (n < 0) return 0;
  if (static_cast<std::uint64_t>(n) >= size) {
    // Cut and terminated, as Windows does, and reported by returning `size`.
    buffer[size - 1] = '\0';
    errno = ENAMETOOLONG;
    return size;
  }
  buffer[n] = '\0';
  return static_cast<std::uint32_t>(n);
}

std::uint32_t GetFileVersionInfoSizeA(const char* path, std::uint32_t* handle) {
  if (handle != nullptr) *handle = 0;
  std::vector<std::uint8_t> bytes;
  if (!ReadVersionSection(path, &bytes)) return 0;
  return static_cast<std::uint32_t>(bytes.size());
}

bool GetFileVersionInfoA(const char* path, std::uint32_t /*handle*/, std::uint32_t size,
                         void* data) {
  if (data == nullptr) return FileReader::Fail(EINVAL);
  std::vector<std::uint8_t> bytes;
  if (!ReadVersionSection(path, &bytes)) return false;
  // A block cut short would leave its recorded length pointing past the
  // caller's buffer.
  if (bytes.size() > size) return FileReader::Fail(ERANGE);
  std::memcpy(data, bytes.data(), bytes.size());
  std::memset(static_cast<std::uint8_t*>(data) + bytes.size(), 0, size - bytes.size());
  return true;
}

bool VerQueryValueA(const void* block, const char* subBlock, void** value, std::uint32_t* length) {
  if (block == nullptr || subBlock == nullptr || value == nullptr ||
      std::strcmp(subBlock, "\\") != 0)
    return false;
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  const std::size_t recordLength = Le16(bytes);
  if (recordLength < 6) return false;
  const std::uint16_t valueLength = Le16(bytes + 2);
  std::size_t offset = MatchKey(bytes, 6, recordLength, res::kVersionInfoKey);
  if (offset == 0) return false;
  while (!IsAligned4(offset)) ++offset;
  if (valueLength != res::kFixedFileInfoSize || offset > recordLength ||
      recordLength - offset < res::kFixedFileInfoSize ||
      Le32(bytes + offset) != res::kFixedFileInfoSignature)
    return false;
  *value = const_cast<std::uint8_t*>(bytes + offset);
  if (length != nullptr) *length = res::kFixedFileInfoSize;
  return true;
}

}  // namespace platform
