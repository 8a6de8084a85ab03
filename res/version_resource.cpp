// The program's version resource, placed in its own section of the
// executable where the platform layer finds it by name.
#include <array>
#include <cstdint>

#include "res/version_block.h"

namespace {

constexpr res::VersionBlock kVersionBlock = res::BuildVersionBlock(
    QUORREL_VERSION_MAJOR, QUORREL_VERSION_MINOR, QUORREL_VERSION_PATCH, QUORREL_VERSION_TWEAK, 0);

using VersionBytes = std::array<std::uint8_t, kVersionBlock.size>;

// Kept although nothing refers to it: it is read from the file, not from
// memory. `retain` also keeps it from a linker that drops unused sections.
#if __has_cpp_attribute(gnu::retain)
[[gnu::section(QUORREL_VERSION_SECTION), gnu::used, gnu::retain]]
#else
[[gnu::section(QUORREL_VERSION_SECTION), gnu::used]]
#endif
constexpr VersionBytes kVersionResource = res::VersionBlockBytes<kVersionBlock.size>(kVersionBlock);

}  // namespace
