// Tests of the version resource: the block's layout, the walk to its fixed
// record, and the ELF reader on good, cut and damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "res/version_block.h"
#include "test_util.h"

namespace {

// Both readers put values together from single bytes, low byte first, so they work at any
// alignment and on any host. The bytes BD 04 give 0x04BD.
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// The upper half is widened to an unsigned type before the shift. As a plain int, a half such as
// 0xFEEF shifted by 16 would not fit.
std::uint32_t Get32(const std::uint8_t* p) {
  return Get16(p) | static_cast<std::uint32_t>(Get16(p + 2)) << 16;
}

// Overwrites `width` bytes in place, low byte first: 300 with width 2 becomes 2C 01. The string
// never grows, and at() throws if the field lies outside it, so callers must first make room. The
// callers are all in the part left out on Windows, hence the attribute.
[[maybe_unused]] void Put(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The length comes from block.size, not from the extent of `bytes`, so the string ends where the
// block does.
[[maybe_unused]] std::string BlockBytes(const res::VersionBlock& block) {
  return std::string(reinterpret_cast<const char*>(block.bytes.data()), block.size);
}

// One record of a version block, read the way Windows lays it out.
struct Record {
  // Counted from the start of the block, not from the parent record, as is valueOffset.
  std::size_t offset = 0;
  // In bytes, from the record's own offset to the end of its last child. Padding that follows the
  // record is not included.
  std::uint16_t length = 0;
  // Counted in WCHARs for a text record and in bytes for any other, so it can't be used as a size
  // without looking at `type`.
  std::uint16_t valueLength = 0;
  std::uint16_t type = 0;
  std::string key;
  std::size_t valueOffset = 0;
  std::string text;  // the value of a text record, as ASCII
  std::vector<Record> children;
};

// Parses the record at `offset`; children follow the value, each on a 32-bit
// boundary, up to the record's length.
Record Parse(const std::uint8_t* block, std::size_t offset) {
  // A record starts with three 16-bit fields, followed at offset 6 by its key in 16-bit characters
  // up to a zero. The value and the children come after that, and the children are read by
  // recursion with offsets into the same block.
  Record r;
  r.offset = offset;
  r.length = Get16(block + offset);
  r.valueLength = Get16(block + offset + 2);
  r.type = Get16(block + offset + 4);
  std::size_t at = offset + 6;
  while (Get16(block + at) != 0) {
    r.key.push_back(static_cast<char>(Get16(block + at)));
    at += 2;
  }
  // Steps over the key's terminator, then rounds up to a multiple of 4. For the root, the 15
  // characters of the key end at 6 + 30 = 36, the terminator at 38, and the value starts at 40.
  at = (at + 2 + 3) & ~std::size_t{3};
  r.valueOffset = at;
  std::size_t valueBytes = r.type == res::kTextValue ? r.valueLength * 2u : r.valueLength;
  if (r.type == res::kTextValue && r.valueLength > 0) {
    // Stops one short of the count so that the terminator stays out of `text`. The check below
    // then requires that last WCHAR to be zero.
    for (std::size_t i = 0; i + 1 < r.valueLength; ++i)
      r.text.push_back(static_cast<char>(Get16(block + at + 2 * i)));
    EXPECT_EQ(Get16(block + at + valueBytes - 2), 0) << r.key << ": unterminated";
  }
  at = (at + valueBytes + 3) & ~std::size_t{3};
  while (at < offset + r.length) {
    r.children.push_back(Parse(block, at));
    // A child's length leaves out the padding behind it, so the next sibling is found by rounding
    // up again. Without this, a child of 18 value bytes would put its sibling two bytes too early.
    at = (at + r.children.back().length + 3) & ~std::size_t{3};
  }
  // After the last child `at` has been rounded up, so the record's length is rounded the same way
  // before they are compared. A child that reaches beyond its parent makes the left side larger.
  EXPECT_EQ(at - offset, (r.length + 3u) & ~3u) << r.key << ": children overrun the record";
  return r;
}

TEST(BuildVersionBlock, LaysOutAWindowsVersionInfo) {
  const res::VersionBlock block = res::BuildVersionBlock(1, 3, 11, 2, 0);
  const std::uint8_t* b = block.bytes.data();
  Record root = Parse(b, 0);
  EXPECT_EQ(root.length, block.size);
  EXPECT_EQ(root.key, "VS_VERSION_INFO");
  EXPECT_EQ(root.type, 0);
  EXPECT_EQ(root.valueLength, 52);
  EXPECT_EQ(root.valueOffset, 40u);  // 6 + 32 bytes of key, padded to 40

  // The fixed record, field by field.
  const std::uint32_t expected[13] = {0xFEEF04BD, 0x00010000, 0x00010003, 0x000B0002, 0x00010003,
                                      0x000B0002, 0x17,       0,          4,          1,
                                      0,          0,          0};
  // The fixed record starts at offset 40. Fields 2 and 3 pack the four numbers in pairs, 1 << 16 |
  // 3 and 11 << 16 | 2, and fields 4 and 5 repeat them for the product version.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(Get32(b + 40 + 4 * i), expected[i]) << "field " << i;

  ASSERT_EQ(root.children.size(), 1u);
  const Record& stringFileInfo = root.children[0];
  // The fixed record ends at 40 + 52 = 92, already a multiple of 4, so the first child follows
  // without padding.
  EXPECT_EQ(stringFileInfo.offset, 92u);
  EXPECT_EQ(stringFileInfo.key, "StringFileInfo");
  EXPECT_EQ(stringFileInfo.type, 1);
  EXPECT_EQ(stringFileInfo.valueLength, 0);
  ASSERT_EQ(stringFileInfo.children.size(), 1u);
  const Record& table = stringFileInfo.children[0];
  EXPECT_EQ(table.key, "040904B0");
  EXPECT_EQ(table.valueLength, 0);
  ASSERT_EQ(table.children.size(), 2u);
  const char* keys[] = {"FileVersion", "ProductVersion"};
  for (int i = 0; i < 2; ++i) {
    const Record& s = table.children[i];
    EXPECT_EQ(s.key, keys[i]);
    EXPECT_EQ(s.type, 1);
    EXPECT_EQ(s.valueLength, 9);  // WCHARs, the terminator included
    EXPECT_EQ(s.valueOffset % 4, 0u);
    EXPECT_EQ(s.text, "1.3.11.2");
  }
  // Every record ends where its parent ends.
  EXPECT_EQ(table.offset + table.length, stringFileInfo.offset + stringFileInfo.length);
  // The root starts at offset 0, so its length is also the offset of its end and can be compared
  // with an absolute position.
  EXPECT_EQ(stringFileInfo.offset + stringFileInfo.length, root.length);
}

TEST(BuildVersionBlock, HoldsTheLargestNumbers) {
  // 65535 is the largest number that fits in one 16-bit half. It also gives the longest text, 23
  // characters and a terminator, so the lengths and the padding differ from those of the block
  // above.
  const res::VersionBlock block = res::BuildVersionBlock(65535, 65535, 65535, 65535, 0x3F);
  Record root = Parse(block.bytes.data(), 0);
  EXPECT_EQ(root.length, block.size);
  EXPECT_EQ(Get32(block.bytes.data() + 40 + 8), 0xFFFFFFFFu);
  EXPECT_EQ(Get32(block.bytes.data() + 40 + 28), 0x3Fu);  // dwFileFlags as given
  // Goes from the root through StringFileInfo and its table to the second string, ProductVersion.
  // at() throws if a level is missing, where an index would read past the end.
  EXPECT_EQ(root.children.at(0).children.at(0).children.at(1).text, "65535.65535.65535.65535");
  const res::VersionBlock zero = res::BuildVersionBlock(0, 0, 0, 0, 0);
  EXPECT_EQ(Parse(zero.bytes.data(), 0).children.at(0).children.at(0).children.at(0).text,
            "0.0.0.0");
}

// The rest tests the POSIX layer's own reader of the block and of ELF files;
// on Windows the system reads the resource (version_info_win32_test.cpp).
#if !defined(_WIN32)

// Returns a heap copy of `bytes` with nothing after it, so an over-read shows
// under the address sanitizer.
std::vector<std::uint8_t> ExactCopy(const std::string& bytes) {
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

TEST(VerQueryValueA, FindsTheFixedRecord) {
  std::vector<std::uint8_t> block = ExactCopy(BlockBytes(res::BuildVersionBlock(1, 3, 11, 2, 2)));
  void* value = nullptr;
  std::uint32_t length = 0;
  ASSERT_TRUE(platform::VerQueryValueA(block.data(), "\\", &value, &length));
  // The value is not copied: the pointer leads into the caller's block, so it is valid only as
  // long as that block is.
  EXPECT_EQ(value, block.data() + 40);
  EXPECT_EQ(length, 52u);
  platform::VS_FIXEDFILEINFO info;
  // The block is a plain byte array, so the record is copied into a real VS_FIXEDFILEINFO before
  // its fields are read.
  std::memcpy(&info, value, sizeof info);
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(info.dwFileVersionMS, 0x00010003u);
  EXPECT_EQ(info.dwFileVersionLS, 0x000B0002u);
  EXPECT_EQ(info.dwFileFlags, platform::VS_FF_PRERELEASE);

  // Only the root path is answered. The FileVersion string is present in this very block, yet
  // asking for it fails, so callers have to take the version from the fixed record.
  for (const char* other :
       {"", "\\\\", "\\StringFileInfo\\040904B0\\FileVersion", "\\VarFileInfo\\Translation"})
    EXPECT_FALSE(platform::VerQueryValueA(block.data(), other, &value, &length)) << other;
}

TEST(VerQueryValueA, RejectsDamagedBlocks) {
  const std::string good = BlockBytes(res::BuildVersionBlock(1, 3, 11, 2, 0));
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  // Offsets in the root record: 0 holds its length, 2 the value length, 6 the key, 36 the key's
  // terminator and 40 the signature. An 'X' at 36 therefore lets the key run on, a length of 20
  // ends the record inside the key, 91 is one byte short of 40 + 52, and 4 doesn't even cover the
  // six header bytes.
  const Case cases[] = {
      {"value length 51", [](std::string& b) { Put(b, 2, 51, 2); }},
      {"value length 0", [](std::string& b) { Put(b, 2, 0, 2); }},
      {"signature", [](std::string& b) { Put(b, 40, 0xFEEF04BE, 4); }},
      {"key", [](std::string& b) { Put(b, 6, 'W', 2); }},
      {"key longer than VS_VERSION_INFO", [](std::string& b) { Put(b, 36, 'X', 2); }},
      {"key not ended inside the record", [](std::string& b) { Put(b, 0, 20, 2); }},
      {"record too short for the value", [](std::string& b) { Put(b, 0, 91, 2); }},
      {"record shorter than its header", [](std::string& b) { Put(b, 0, 4, 2); }},
  };
  for (const Case& c : cases) {
    std::string damaged = good;
    c.damage(damaged);
    std::vector<std::uint8_t> block = ExactCopy(damaged);
    void* value = nullptr;
    std::uint32_t length = 0;
    EXPECT_FALSE(platform::VerQueryValueA(block.data(), "\\", &value, &length)) << c.what;
  }
  // Exactly long enough is enough.
  std::string shortest = good.substr(0, 92);
  // The cut drops everything behind the fixed record, so the length field must follow, or the
  // record would claim bytes that are gone. The call below also shows that the length pointer may
  // be null.
  Put(shortest, 0, 92, 2);
  std::vector<std::uint8_t> block = ExactCopy(shortest);
  void* value = nullptr;
  EXPECT_TRUE(platform::VerQueryValueA(block.data(), "\\", &value, nullptr));
}

TEST(VerQueryValueA, StaysInsideTheRecordWhateverItsBytes) {
  const std::string good = BlockBytes(res::BuildVersionBlock(1, 3, 11, 2, 0));
  // The first 96 bytes take in the root's header, its key, the fixed record up to 92 and the first
  // four bytes of the child behind it.
  for (std::size_t i = 0; i < 96; ++i) {
    for (int v : {0x00, 0x01, 0x5C, 0xFF}) {
      std::string damaged = good;
      damaged[i] = static_cast<char>(v);
      std::vector<std::uint8_t> block = ExactCopy(damaged);
      void* value = nullptr;
      std::uint32_t length = 0;
      // VerQueryValueA is not told the buffer's size, so the length in the first two bytes is its
      // only limit. A damaged length beyond the copy breaks that precondition and can't be tested.
      if (Get16(block.data()) > block.size()) continue;  // longer than the block it came in
      if (platform::VerQueryValueA(block.data(), "\\", &value, &length)) {
        // Success is allowed here, since a changed version number, for example, leaves a valid
        // block. What counts is that the value ends within the record's own length.
        EXPECT_LE(static_cast<std::uint8_t*>(value) + length, block.data() + Get16(block.data()));
      }
    }
  }
}

// A small ELF file with a string table, a decoy section and the version
// section, in the 32- or 64-bit layout; offsets of the fields tests damage.
struct ElfFile {
  bool is64 = true;
  std::string bytes;
  std::size_t tableOffset = 0;  // of the section headers
  std::size_t entrySize = 0;
  std::size_t namesSize = 0;  // of .shstrtab

  static constexpr int kNames = 1;    // section index of .shstrtab
  static constexpr int kVersion = 3;  // section index of the version section
  // Counts the empty section 0, which ELF requires, as well as the names, the decoy at index 2 and
  // the version section.
  static constexpr int kCount = 4;

  // This and the next three give the places of ELF header fields: the offset of the section
  // headers, the size of one, their number and the index of the name table. They differ by class
  // because three earlier address and offset fields take 8 bytes instead of 4.
  std::size_t ShOff() const { return is64 ? 0x28 : 0x20; }
  std::size_t ShEntSize() const { return is64 ? 0x3A : 0x2E; }
  std::size_t ShNum() const { return is64 ? 0x3C : 0x30; }
  std::size_t ShStrNdx() const { return is64 ? 0x3E : 0x32; }
  // The width of offset and size fields, to be passed to Put. Names, types and links take 4 bytes
  // in both classes.
  int Word() const { return is64 ? 8 : 4; }
  // Offsets of fields of section header `i`.
  std::size_t Header(int i) const { return tableOffset + i * entrySize; }
  std::size_t Name(int i) const { return Header(i); }
  std::size_t Type(int i) const { return Header(i) + 4; }
  // Name and type take 8 bytes in both layouts. The flags and the address that follow take 16 more
  // in 64-bit files and 8 in 32-bit ones, which gives 0x18 and 0x10.
  std::size_t Offset(int i) const { return Header(i) + (is64 ? 0x18 : 0x10); }
  std::size_t Size(int i) const { return Header(i) + (is64 ? 0x20 : 0x14); }
  std::size_t Link(int i) const { return Header(i) + (is64 ? 0x28 : 0x18); }
};

// Builds the file front to back: ELF header, names, decoy, block, and the section headers at the
// very end. The tests that cut the file or damage its headers depend on the headers being last.
ElfFile MakeElf(bool is64, const std::string& block) {
  ElfFile elf;
  elf.is64 = is64;
  const std::size_t headerSize = is64 ? 64 : 52;
  elf.entrySize = is64 ? 64 : 40;
  std::string& b = elf.bytes;
  b.assign(headerSize, '\0');
  // The magic is written as two literals because a hex escape takes in every hex digit that
  // follows: in one literal the 'E' would become part of the \x7F.
  b.replace(0, 4,
            "\x7F"
            "ELF");
  b[4] = is64 ? 2 : 1;  // class
  b[5] = 1;             // little-endian
  b[6] = 1;             // version
  Put(b, 16, 2, 2);     // an executable
  Put(b, 18, is64 ? 62 : 3, 2);
  Put(b, 20, 1, 4);
  Put(b, is64 ? 52 : 40, headerSize, 2);

  // Pads the file to a multiple of 8, appends the data and returns where it starts. The order of
  // the calls is therefore the order in the file.
  auto add = [&](const std::string& data) {
    while (b.size() % 8 != 0) b.push_back('\0');
    std::size_t at = b.size();
    b += data;
    return at;
  };
  // The decoy's name starts like the real one; the real name follows.
  const std::string names = std::string("\0.shstrtab\0.quorrel_version.old\0", 32) +
                            res::kVersionSectionName.data() + std::string(1, '\0');
  elf.namesSize = names.size();
  const std::size_t namesAt = add(names);
  const std::size_t decoyAt = add("not a version block");
  const std::size_t blockAt = add(block);
  while (b.size() % 8 != 0) b.push_back('\0');
  // Must be set before Name, Type, Offset or Size is used, since all of them count from it. The
  // zero bytes appended next are just as necessary, because Put only overwrites.
  elf.tableOffset = b.size();
  b.append(ElfFile::kCount * elf.entrySize, '\0');

  struct Section {
    std::size_t name, type, offset, size;
  };
  // The name offsets point into `names`: ".shstrtab" starts at 1 after the leading NUL, the
  // decoy's name at 1 + 9 + 1 = 11, and the real one at 11 + 20 + 1 = 32. Type 3 marks a string
  // table and type 1 ordinary contents. The decoy comes before the version section, so a reader
  // that compares only the start of a name picks the wrong one.
  const Section sections[ElfFile::kCount] = {
      {0, 0, 0, 0},
      {1, 3, namesAt, names.size()},
      {11, 1, decoyAt, 19},
      {32, 1, blockAt, block.size()},
  };
  for (int i = 0; i < ElfFile::kCount; ++i) {
    Put(b, elf.Name(i), sections[i].name, 4);
    Put(b, elf.Type(i), sections[i].type, 4);
    Put(b, elf.Offset(i), sections[i].offset, elf.Word());
    Put(b, elf.Size(i), sections[i].size, elf.Word());
  }
  Put(b, elf.ShOff(), elf.tableOffset, elf.Word());
  Put(b, elf.ShEntSize(), elf.entrySize, 2);
  Put(b, elf.ShNum(), ElfFile::kCount, 2);
  Put(b, elf.ShStrNdx(), ElfFile::kNames, 2);
  return elf;
}

// Reads the version block of `path` as the banner does; returns it, or an
// empty string when any step fails.
std::string ReadVersionBlock(const std::string& path) {
  // Starts at a value other than 0, so the check below proves that the call sets the handle. It
  // comes before the test of the size, so it covers files without a version as well.
  std::uint32_t handle = 7;
  std::uint32_t size = platform::GetFileVersionInfoSizeA(path.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  if (size == 0) return "";
  std::vector<std::uint8_t> data(size);
  if (!platform::GetFileVersionInfoA(path.c_str(), 0, size, data.data())) return "";
  void* value = nullptr;
  std::uint32_t length = 0;
  if (!platform::VerQueryValueA(data.data(), "\\", &value, &length)) return "";
  EXPECT_EQ(length, 52u);
  EXPECT_GE(static_cast<std::uint8_t*>(value), data.data());
  EXPECT_LE(static_cast<std::uint8_t*>(value) + 52, data.data() + data.size());
  // Returns the whole buffer, not only the fixed record, so callers can compare every byte that
  // was read.
  return std::string(data.begin(), data.end());
}

// The parameter is `is64`, so each TEST_P runs once per ELF class. GoogleTest makes a new fixture
// for every run, and with it a new directory and a counter at 0.
class ElfReaderTest : public ::testing::TestWithParam<bool> {
 protected:
  // Numbers the files, so that several calls in one test don't overwrite each other.
  std::string Write(const std::string& bytes) {
    std::string path = dir_.Join("file" + std::to_string(count_++));
    WriteFile(path, bytes);
    return path;
  }
  ScopedTempDir dir_;
  int count_ = 0;
};

INSTANTIATE_TEST_SUITE_P(ElfReader, ElfReaderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Elf64" : "Elf32"; });

TEST_P(ElfReaderTest, ReadsTheVersionSection) {
  const std::string block = BlockBytes(res::BuildVersionBlock(1, 3, 11, 2, 0));
  ElfFile elf = MakeElf(GetParam(), block);
  std::string path = Write(elf.bytes);
  EXPECT_EQ(platform::GetFileVersionInfoSizeA(path.c_str(), nullptr), block.size());
  EXPECT_EQ(ReadVersionBlock(path), block);

  // A section padded past the block's length is read whole.
  ElfFile padded = MakeElf(GetParam(), block + std::string(2, '\0'));
  // The size reported is that of the section, not the length inside the block, so the two padding
  // bytes come back too.
  EXPECT_EQ(ReadVersionBlock(Write(padded.bytes)), block + std::string(2, '\0'));

  // A buffer too small for the block is refused, not overrun.
  std::vector<std::uint8_t> small(block.size() - 1, 0xAA);
  small.resize(block.size() + 8, 0xBB);
  // The size passed is one byte less than the block needs. The call has to fail rather than
  // deliver a shortened block.
  EXPECT_FALSE(platform::GetFileVersionInfoA(path.c_str(), 0, block.size() - 1, small.data()));
  EXPECT_EQ(small[block.size()], 0xBB);
}

TEST_P(ElfReaderTest, ReadsExtendedSectionNumbering) {
  const std::string block = BlockBytes(res::BuildVersionBlock(1, 3, 11, 2, 0));
  ElfFile elf = MakeElf(GetParam(), block);
  // The count and the string-table index moved into section header 0.
  Put(elf.bytes, elf.ShNum(), 0, 2);
  // ELF keeps a section count that is too large for its 16-bit field in the size of section header
  // 0 and sets the field to 0. In the same way, an index field of 0xFFFF sends the reader to that
  // header's link. The reader must follow both, even for a count as small as 4.
  Put(elf.bytes, elf.Size(0), ElfFile::kCount, elf.Word());
  Put(elf.bytes, elf.ShStrNdx(), 0xFFFF, 2);
  Put(elf.bytes, elf.Link(0), ElfFile::kNames, 4);
  EXPECT_EQ(ReadVersionBlock(Write(elf.bytes)), block);
}

TEST_P(ElfReaderTest, FindsNothingInOtherFiles) {
  const std::string block = BlockBytes(res::BuildVersionBlock(1, 3, 11, 2, 0));
  EXPECT_EQ(ReadVersionBlock(Write("")), "");
  EXPECT_EQ(ReadVersionBlock(Write("#!/bin/sh\necho not an executable\n")), "");
  EXPECT_EQ(ReadVersionBlock(Write(block)), "");  // a bare block is no ELF file
  EXPECT_EQ(ReadVersionBlock(dir_.path()), "");
  EXPECT_EQ(ReadVersionBlock(dir_.Join("missing")), "");
  // Opening a FIFO for reading normally waits until a writer appears, and there is none here.
  ASSERT_EQ(mkfifo(dir_.Join("fifo").c_str(), 0644), 0);
  EXPECT_EQ(ReadVersionBlock(dir_.Join("fifo")), "");  // must not block either
}

TEST_P(ElfReaderTest, FindsNothingInACutFile) {
  const std::string block = BlockBytes(res::BuildVersionBlock(1, 3, 11, 2, 0));
  ElfFile elf = MakeElf(GetParam(), block);
  std::string path = dir_.Join("cut");
  // Tries every length short of the full one. The version section's header is the last thing in
  // the file, so even the loss of a single byte damages it, although the block itself is still
  // complete.
  for (std::size_t size = 0; size < elf.bytes.size(); ++size) {
    WriteFile(path, elf.bytes.substr(0, size));
    EXPECT_EQ(platform::GetFileVersionInfoSizeA(path.c_str(), nullptr), 0u) << size;
  }
}

TEST_P(ElfReaderTest, FindsNothingInADamagedFile) {
  const std::string block = BlockBytes(res::BuildVersionBlock(1, 3, 11, 2, 0));
  const ElfFile good = MakeElf(GetParam(), block);
  // Sixteen below the point where a number of this width wraps. In 32 bits, 0xFFFFFFF0 plus the
  // 160 bytes of four headers gives 144, which looks like a valid end, so a reader that merely
  // adds offset and size would accept it.
  const std::uint64_t huge = GetParam() ? ~std::uint64_t{0} - 15 : 0xFFFFFFF0u;
  // As constants, these two can be used in the lambdas below without a capture. `huge` depends on
  // the parameter and has to be captured.
  constexpr int version = ElfFile::kVersion;
  constexpr int names = ElfFile::kNames;
  struct Case {
    const char* what;
    std::function<void(ElfFile&)> damage;
  };
  // Each case spoils one thing in an otherwise good file, so a failure points to the one check it
  // names. "Extended count of zero" needs only one change, because MakeElf leaves the size in
  // section header 0 at 0.
  const Case cases[] = {
      {"magic", [](ElfFile& e) { e.bytes[1] = 'e'; }},
      {"unknown class", [](ElfFile& e) { e.bytes[4] = 3; }},
      {"big-endian", [](ElfFile& e) { e.bytes[5] = 2; }},
      {"no section headers", [](ElfFile& e) { Put(e.bytes, e.ShOff(), 0, e.Word()); }},
      {"headers past the end",
       [](ElfFile& e) { Put(e.bytes, e.ShOff(), e.bytes.size(), e.Word()); }},
      {"headers offset wraps", [huge](ElfFile& e) { Put(e.bytes, e.ShOff(), huge, e.Word()); }},
      {"header entries too small", [](ElfFile& e) { Put(e.bytes, e.ShEntSize(), 16, 2); }},
      {"more headers than the file holds", [](ElfFile& e) { Put(e.bytes, e.ShNum(), 0xFFFE, 2); }},
      {"extended count of zero", [](ElfFile& e) { Put(e.bytes, e.ShNum(), 0, 2); }},
      {"extended count too large",
       [huge](ElfFile& e) {
         // Zero in the plain count is what makes the reader look at section header 0. Without it,
         // the huge size written next would go unnoticed.
         Put(e.bytes, e.ShNum(), 0, 2);
         Put(e.bytes, e.Size(0), huge, e.Word());
       }},
      {"no string table", [](ElfFile& e) { Put(e.bytes, e.ShStrNdx(), 0, 2); }},
      {"string table index past the headers",
       [](ElfFile& e) { Put(e.bytes, e.ShStrNdx(), ElfFile::kCount, 2); }},
      {"extended string table index past the headers",
       [](ElfFile& e) {
         Put(e.bytes, e.ShStrNdx(), 0xFFFF, 2);
         Put(e.bytes, e.Link(0), 0xFFFFFFFF, 4);
       }},
      {"string table past the end",
       [](ElfFile& e) { Put(e.bytes, e.Offset(names), e.bytes.size(), e.Word()); }},
      {"string table size wraps",
       [huge](ElfFile& e) { Put(e.bytes, e.Size(names), huge, e.Word()); }},
      {"string table without bytes", [](ElfFile& e) { Put(e.bytes, e.Type(names), 8, 4); }},
      {"name outside the string table",
       [](ElfFile& e) { Put(e.bytes, e.Name(version), 0x7FFFFFFF, 4); }},
      {"name cut by the string table's end",
       [](ElfFile& e) { Put(e.bytes, e.Size(names), e.namesSize - 1, e.Word()); }},
      {"section past the end",
       [](ElfFile& e) { Put(e.bytes, e.Offset(version), e.bytes.size(), e.Word()); }},
      {"section offset wraps",
       [huge](ElfFile& e) { Put(e.bytes, e.Offset(version), huge, e.Word()); }},
      {"section size wraps", [huge](ElfFile& e) { Put(e.bytes, e.Size(version), huge, e.Word()); }},
      {"section longer than the file",
       [](ElfFile& e) { Put(e.bytes, e.Size(version), e.bytes.size(), e.Word()); }},
      {"section without bytes", [](ElfFile& e) { Put(e.bytes, e.Type(version), 8, 4); }},
      {"section too small for the key",
       [](ElfFile& e) { Put(e.bytes, e.Size(version), 20, e.Word()); }},
      {"block longer than the section",
       [](ElfFile& e) {
         // Finds the start of the root key in 16-bit characters. The length 7 is given because the
         // pattern contains NULs. Six bytes before the key lies the record's length field, and 300
         // is more than the section holds.
         std::size_t at = e.bytes.find("V\0S\0_\0V", 0, 7) - 6;
         Put(e.bytes, at, 300, 2);
       }},
      {"wrong root key", [](ElfFile& e) { e.bytes[e.bytes.find("V\0S\0_\0V", 0, 7)] = 'W'; }},
  };
  for (const Case& c : cases) {
    ElfFile damaged = good;
    c.damage(damaged);
    EXPECT_EQ(ReadVersionBlock(Write(damaged.bytes)), "") << c.what;
  }
}

// A damaged byte of the ELF header or of a section header either leaves the
// version block where it was or hides it: the reader never crashes, nor
// takes other bytes of the file for the block.
TEST_P(ElfReaderTest, SurvivesAnyDamagedHeaderByte) {
  const std::string block = BlockBytes(res::BuildVersionBlock(1, 3, 11, 2, 0));
  const ElfFile good = MakeElf(GetParam(), block);
  std::string path = dir_.Join("damaged");
  // The ELF header and every section header; ReadVersionBlock checks that
  // whatever is found lies inside the buffer.
  int found = 0;
  int hidden = 0;
  std::vector<std::size_t> offsets;
  // The ELF header takes 64 bytes in a 64-bit file and 52 in a 32-bit one. The section headers run
  // to the end of the file, so the second loop needs no other limit.
  for (std::size_t i = 0; i < (GetParam() ? 64u : 52u); ++i) offsets.push_back(i);
  for (std::size_t i = good.tableOffset; i < good.bytes.size(); ++i) offsets.push_back(i);
  for (std::size_t i : offsets) {
    // Where a byte already has the value, the file stays good and must still be read in full.
    for (int v : {0x00, 0x7F, 0xFF}) {
      std::string damaged = good.bytes;
      damaged[i] = static_cast<char>(v);
      WriteFile(path, damaged);
      const std::string read = ReadVersionBlock(path);
      if (read.empty()) {
        ++hidden;
      } else {
        // A larger section size takes the bytes after the block along.
        EXPECT_EQ(read.substr(0, block.size()), block) << "byte " << i << " set to " << v;
        ++found;
      }
    }
  }
  // Both happen: bytes the reader relies on, and bytes it does not read.
  EXPECT_GT(found, 0);
  // Without the two counts, a reader that never finds anything would pass the loop above.
  EXPECT_GT(hidden, 0);
}

TEST(GetFileVersionInfoSizeA, ReadsARealExecutable) {
  // The test program carries no version section of its own.
  ScopedTempDir dir;
  std::vector<char> self(platform::MAX_PATH);
  ASSERT_GT(platform::GetModuleFileNameA(nullptr, self.data(), self.size()), 0u);
  // A real executable has many sections, unlike the four of MakeElf, and the reader must go
  // through them without taking one for the version.
  EXPECT_EQ(platform::GetFileVersionInfoSizeA(self.data(), nullptr), 0u);

  const std::string block = BlockBytes(res::BuildVersionBlock(2, 7, 1, 0, 2));
  // objcopy takes the contents of a new section from a file. It writes its result to a separate
  // copy, so the running test program is not touched.
  WriteFile(dir.Join("block.bin"), block);
  std::string copy = dir.Join("with_version");
  RunResult r = RunProgram(
      QUORREL_OBJCOPY,
      {"--add-section", std::string(res::kVersionSectionName) + "=" + dir.Join("block.bin"),
       self.data(), copy});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadVersionBlock(copy), block);
}

TEST(GetModuleFileNameA, ReturnsTheExecutablePath) {
  std::vector<char> expected(platform::MAX_PATH);
  // readlink adds no NUL. The vector starts out zeroed and its last byte is held back, so the text
  // is terminated in any case.
  ssize_t n = readlink("/proc/self/exe", expected.data(), expected.size() - 1);
  ASSERT_GT(n, 0);
  std::vector<char> buffer(platform::MAX_PATH, 'z');
  EXPECT_EQ(platform::GetModuleFileNameA(nullptr, buffer.data(), buffer.size()),
            static_cast<std::uint32_t>(n));
  EXPECT_STREQ(buffer.data(), expected.data());

  // Cut: the whole size comes back, and the text is still terminated.
  char small[5] = {'z', 'z', 'z', 'z', 'z'};
  // With a size of 4, three characters of the path and a NUL are written, and the result is 4, not
  // 3. A caller can therefore recognize a cut path by a result equal to the size it passed. The
  // fifth byte lies outside that size and must keep its 'z'.
  EXPECT_EQ(platform::GetModuleFileNameA(nullptr, small, 4), 4u);
  EXPECT_EQ(std::string(small, 3), std::string(expected.data(), 3));
  EXPECT_EQ(small[3], '\0');
  EXPECT_EQ(small[4], 'z');
}

#endif  // !defined(_WIN32)

}  // namespace
