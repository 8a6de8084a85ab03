// Encodes the program's version resource in the layout of a Windows
// VS_VERSIONINFO block, at compile time, so the executable and the tests share
// one encoder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The ELF section of the executable that carries the block. A macro, because
// the section attribute takes a string literal only.
#define QUORREL_VERSION_SECTION ".quorrel_version"

namespace res {

inline constexpr std::string_view kVersionSectionName = QUORREL_VERSION_SECTION;
inline constexpr std::string_view kVersionInfoKey = "VS_VERSION_INFO";

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
inline constexpr std::uint32_t kFixedFileInfoStrucVersion = 0x00010000;
inline constexpr std::uint16_t kFixedFileInfoSize = 52;
inline constexpr std::uint32_t kFileFlagsMask = 0x17;  // VS_FFI_FILEFLAGSMASK
inline constexpr std::uint32_t kFileOsWindows32 = 4;   // VOS__WINDOWS32
inline constexpr std::uint32_t kFileTypeApp = 1;       // VFT_APP

// Record types of the block's headers: binary data or text.
inline constexpr std::uint16_t kBinaryValue = 0;
inline constexpr std::uint16_t kTextValue = 1;

// Room for the largest block the encoder can make (every number 65535).
inline constexpr std::size_t kVersionBlockCapacity = 512;

// An encoded block: the first `size` bytes of `bytes`.
struct VersionBlock {
  std::array<std::uint8_t, kVersionBlockCapacity> bytes{};
  std::size_t size = 0;
};

namespace detail {

// Appends little-endian words and UTF-16 text, with the 32-bit alignment that
// every record of the block starts on.
class BlockWriter {
 public:
  constexpr void Byte(std::uint8_t value) { block_.bytes.at(block_.size++) = value; }
  constexpr void Word(std::uint16_t value) {
    Byte(static_cast<std::uint8_t>(value & 0xFF));
    Byte(static_cast<std::uint8_t>(value >> 8));
  }
  constexpr void DWord(std::uint32_t value) {
    Word(static_cast<std::uint16_t>(value & 0xFFFF));
    Word(static_cast<std::uint16_t>(value >> 16));
  }
  // Writes ASCII `text` as NUL-terminated UTF-16LE.
  constexpr void Text(std::string_view text) {
    for (char c : text) Word(static_cast<std::uint8_t>(c));
    Word(0);
  }
  constexpr void Align() {
    while (block_.size % 4 != 0) Byte(0);
  }
  constexpr void PatchWord(std::size_t at, std::uint16_t value) {
    block_.bytes.at(at) = static_cast<std::uint8_t>(value & 0xFF);
    block_.bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
  }
  constexpr std::size_t size() const { return block_.size; }
  constexpr const VersionBlock& block() const { return block_; }

  // Starts a record on a 32-bit boundary: header, key and the padding after
  // the key; returns the record's offset for EndRecord.
  constexpr std::size_t BeginRecord(std::string_view key, std::uint16_t valueLength,
                                    std::uint16_t type) {
    Align();
    std::size_t start = size();
    Word(0);  // wLength, patched by EndRecord
    Word(valueLength);
    Word(type);
    Text(key);
    Align();
    return start;
  }
  // Stores the record's length, which (as in the resources Windows builds)
  // leaves out the padding after its last byte.
  constexpr void EndRecord(std::size_t start) {
    PatchWord(start, static_cast<std::uint16_t>(size() - start));
  }

 private:
  VersionBlock block_;
};

// A version as text: "1.3.11.2".
struct VersionText {
  std::array<char, 24> chars{};
  std::size_t size = 0;

  constexpr void Append(std::uint16_t number) {
    char digits[5] = {};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number = static_cast<std::uint16_t>(number / 10);
    } while (number != 0);
    while (count > 0) chars.at(size++) = digits[--count];
  }
  constexpr std::string_view view() const { return {chars.data(), size}; }
};

// Writes one String record of a StringTable.
constexpr void WriteString(BlockWriter& w, std::string_view key, std::string_view value) {
  // A text value's length counts WCHARs, the terminator included.
  std::size_t start = w.BeginRecord(key, static_cast<std::uint16_t>(value.size() + 1), kTextValue);
  w.Text(value);
  w.EndRecord(start);
}

}  // namespace detail

// Returns the version block for file and product version
// major.minor.build.revision with `fileFlags` as its dwFileFlags.
constexpr VersionBlock BuildVersionBlock(std::uint16_t major, std::uint16_t minor,
                                         std::uint16_t build, std::uint16_t revision,
                                         std::uint32_t fileFlags) {
  const std::uint32_t versionMS = (std::uint32_t{major} << 16) | minor;
  const std::uint32_t versionLS = (std::uint32_t{build} << 16) | revision;

  detail::VersionText text;
  text.Append(major);
  text.chars.at(text.size++) = '.';
  text.Append(minor);
  text.chars.at(text.size++) = '.';
  text.Append(build);
  text.chars.at(text.size++) = '.';
  text.Append(revision);

  detail::BlockWriter w;
  std::size_t root = w.BeginRecord(kVersionInfoKey, kFixedFileInfoSize, kBinaryValue);
  // VS_FIXEDFILEINFO.
  w.DWord(kFixedFileInfoSignature);
  w.DWord(kFixedFileInfoStrucVersion);
  w.DWord(versionMS);
  w.DWord(versionLS);
  w.DWord(versionMS);  // product version
  w.DWord(versionLS);
  w.DWord(kFileFlagsMask);
  w.DWord(fileFlags);
  w.DWord(kFileOsWindows32);
  w.DWord(kFileTypeApp);
  w.DWord(0);  // subtype
  w.DWord(0);  // date, most significant half
  w.DWord(0);  // date, least significant half

  std::size_t stringFileInfo = w.BeginRecord("StringFileInfo", 0, kTextValue);
  // Language 0x0409 (U.S. English), code page 1200 (UTF-16).
  std::size_t stringTable = w.BeginRecord("040904B0", 0, kTextValue);
  detail::WriteString(w, "FileVersion", text.view());
  detail::WriteString(w, "ProductVersion", text.view());
  w.EndRecord(stringTable);
  w.EndRecord(stringFileInfo);
  w.EndRecord(root);
  return w.block();
}

// Returns the first N bytes of `block`, N being its size, as an array that
// can be placed in a section as it is.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> VersionBlockBytes(const VersionBlock& block) {
  static_assert(N <= kVersionBlockCapacity);
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) bytes[i] = block.bytes[i];
  return bytes;
}

}  // namespace res
