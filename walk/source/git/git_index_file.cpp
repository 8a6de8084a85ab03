// The paths and modes of a git index file, read by our own code, in the
// layout git documents for it (gitformat-index).
#include "walk/source/git/git_index_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/platform.h"

namespace {

std::uint32_t Big32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

std::uint16_t Big16(const unsigned char* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The fixed part of an entry: times, device, inode, mode, owner, size (40
// bytes), the object id (20) and the flags (2).
constexpr std::size_t kEntryFixed = 62;
constexpr std::size_t kModeAt = 24;
constexpr std::size_t kFlagsAt = 60;
constexpr std::uint16_t kExtendedFlag = 0x4000;
constexpr std::uint16_t kNameLengthMask = 0x0FFF;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kChecksumSize = 20;

}  // namespace

bool CGitIndexFile::Read(const std::string& path, std::string* error) {
  platform::CInputFile file;
  std::string data;
  if (!file.Open(path.c_str()) || !platform::ReadToEnd(file, &data)) {
    if (file.error() == ENOENT) return true;  // nothing staged yet
    *error = path + ": " + platform::ErrorDescription(file.error());
    return false;
  }
  if (!Parse(reinterpret_cast<const unsigned char*>(data.data()), data.size(), error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool CGitIndexFile::Parse(const unsigned char* data, std::size_t size, std::string* error) {
  if (size < kHeaderSize + kChecksumSize || std::memcmp(data, "DIRC", 4) != 0) {
    *error = "not a git index";
    return false;
  }
  const std::uint32_t version = Big32(data + 4);
  if (version < 2 || version > 4) {
    *error = "git index version " + std::to_string(version) + " is not known";
    return false;
  }
  const std::uint32_t count = Big32(data + 8);
  const unsigned char* const end = data + size - kChecksumSize;
  const unsigned char* at = data + kHeaderSize;
  // A damaged count must not ask for more than the file can hold.
  entries_.reserve(std::min<std::size_t>(count, size / kEntryFixed));
  std::string previous;  // version 4 names a path by what it shares with the last
  for (std::uint32_t i = 0; i < count; ++i) {
    if (static_cast<std::size_t>(end - at) < kEntryFixed) {
      *error = "git index ends inside an entry";
      return false;
    }
    const std::uint32_t mode = Big32(at + kModeAt);
    const std::uint16_t flags = Big16(at + kFlagsAt);
    const unsigned char* name = at + kEntryFixed;
    if (version >= 3 && (flags & kExtendedFlag)) name += 2;
    if (name > end) {
      *error = "git index ends inside an entry";
      return false;
    }
    const std::size_t pathOffset = paths_.size();
    if (version == 4) {
      // How many bytes to drop from the end of the last path, as a varint
      // whose every continuation adds one; then the rest, NUL-terminated.
      std::size_t drop = 0;
      unsigned char byte = 0;
      do {
        if (name == end || drop > (previous.size() >> 7) + 1) {
          *error = "git index holds a bad path";
          return false;
        }
        byte = *name++;
        drop = (drop << 7) | (byte & 0x7F);
        if (byte & 0x80) ++drop;
      } while (byte & 0x80);
      const void* nul = std::memchr(name, '\0', static_cast<std::size_t>(end - name));
      if (nul == nullptr || drop > previous.size()) {
        *error = "git index holds a bad path";
        return false;
      }
      const auto* suffixEnd = static_cast<const unsigned char*>(nul);
      previous.resize(previous.size() - drop);
      previous.append(reinterpret_cast<const char*>(name),
                      static_cast<std::size_t>(suffixEnd - name));
      paths_.append(previous);
      at = suffixEnd + 1;
    } else {
      // The name, then one to eight NULs, so that entries start at multiples
      // of eight bytes from the entry before.
      std::size_t length = flags & kNameLengthMask;
      if (length == kNameLengthMask) {
        const void* nul = std::memchr(name, '\0', static_cast<std::size_t>(end - name));
        if (nul == nullptr) {
          *error = "git index holds a bad path";
          return false;
        }
        length = static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - name);
      }
      const std::size_t entrySize =
          (static_cast<std::size_t>(name - at) + length + 8) & ~std::size_t{7};
      if (static_cast<std::size_t>(end - at) < entrySize) {
        *error = "git index ends inside an entry";
        return false;
      }
      paths_.append(reinterpret_cast<const char*>(name), length);
      at += entrySize;
    }
    paths_.push_back('\0');
    entries_.push_back({pathOffset, mode});
  }
  // A split index keeps most entries in another file, which this reader
  // does not follow: it would count a part as the whole.
  while (static_cast<std::size_t>(end - at) >= 8) {
    if (std::memcmp(at, "link", 4) == 0) {
      *error = "the git index is split (core.splitIndex), which /git cannot read";
      return false;
    }
    const std::uint32_t extensionSize = Big32(at + 4);
    if (static_cast<std::size_t>(end - at) - 8 < extensionSize) break;
    at += 8 + extensionSize;
  }
  return true;
}
