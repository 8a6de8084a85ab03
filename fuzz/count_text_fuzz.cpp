// Fuzzes the reader core on arbitrary file contents: the counts must keep
// their invariants, must not depend on how the contents arrive in reads, and
// must be the same from the SIMD pass on every instruction set and from the
// plain pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/count_file.h"
#include "engine/line_stats.h"
#include "engine/reference_counter.h"
#include "engine/scan_lines.h"
#include "fuzz_check.h"

namespace {

constexpr const char* kTarget = "count_text";

// Returns a buffer of exactly `size` bytes, so the sanitizer sees a look
// past a read. Buffers are kept for reuse: a fresh one for every read of one
// byte would leave little time for fuzzing.
char* ReadBuffer(std::size_t size) {
  static std::unordered_map<std::size_t, std::unique_ptr<char[]>> buffers;
  std::unique_ptr<char[]>& buffer = buffers[size];
  if (!buffer) buffer.reset(new char[size]);
  return buffer.get();
}

// Feeds `data` to a counter in reads whose sizes `nextSize` picks.
CLineStats CountInReads(const char* data, std::size_t size,
                        const std::function<std::size_t(std::size_t)>& nextSize,
                        std::size_t longLine = CTextCounter::kLongLine) {
  CLineStats stats;
  CTextCounter counter(stats, ScanLines, longLine);
  std::size_t offset = 0;
  while (offset < size) {
    const std::size_t n = std::min(size - offset, std::max<std::size_t>(1, nextSize(offset)));
    char* read = ReadBuffer(n);
    std::memcpy(read, data + offset, n);
    offset += n;
    if (!counter.Feed(read, n)) break;  // the reader stops at 0x1A as well
  }
  counter.Finish();
  return stats;
}

// Counts the whole contents in one read, straight from libFuzzer's buffer
// of exactly their size.
CLineStats CountWhole(const char* data, std::size_t size, ScanLinesFunction scan) {
  CLineStats stats;
  CTextCounter counter(stats, scan);
  if (size > 0) counter.Feed(data, size);
  counter.Finish();
  return stats;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const char* data = reinterpret_cast<const char*>(bytes);
  const CLineStats whole = CountWhole(data, size, ScanLinesPlain);
  CheckClassSums(kTarget, whole);
  if (whole.characters < 0 || whole.characters > static_cast<std::int64_t>(size))
    FuzzFail(kTarget, "characters outside [0, size]");

  const CLineStats expected = ReferenceCountText(std::string(data, size));
  if (whole != expected) {
    DumpStats("reader", whole);
    DumpStats("reference", expected);
    FuzzFail(kTarget, "the counts differ from the rule-by-rule reference");
  }

  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    if (piece >= size) continue;
    const CLineStats split = CountInReads(data, size, [piece](std::size_t) { return piece; });
    if (split != whole) {
      DumpStats("whole", whole);
      DumpStats("split", split);
      std::fprintf(stderr, "read size %zu\n", piece);
      FuzzFail(kTarget, "the counts depend on the read size");
    }
  }

  // Irregular reads, their sizes taken from the contents, put the cuts where
  // the fixed sizes never do.
  const CLineStats mixed = CountInReads(data, size, [bytes](std::size_t offset) {
    return static_cast<std::size_t>(bytes[offset] % 67) + 1;
  });
  if (mixed != whole) {
    DumpStats("whole", whole);
    DumpStats("mixed", mixed);
    FuzzFail(kTarget, "the counts depend on the read sizes");
  }

  // Lines longer than a few bytes streamed through the classifier instead
  // of held, in the same irregular reads.
  if (size > 0) {
    const CLineStats streamed = CountInReads(
        data, size,
        [bytes](std::size_t offset) { return static_cast<std::size_t>(bytes[offset] % 13) + 1; },
        static_cast<std::size_t>(bytes[0] % 8));
    if (streamed != whole) {
      DumpStats("whole", whole);
      DumpStats("streamed", streamed);
      FuzzFail(kTarget, "a streamed line counts differently from a held one");
    }
  }

  // The SIMD pass on each instruction set against the plain one.
  static const std::vector<std::string> targets = ScanLinesTargets();
  for (const std::string& target : targets) {
    SetScanLinesTarget(target);
    const CLineStats simd = CountWhole(data, size, ScanLines);
    if (simd != whole) {
      DumpStats("plain", whole);
      DumpStats(target.c_str(), simd);
      FuzzFail(kTarget, "the SIMD pass differs from the plain one");
    }
  }
  SetScanLinesTarget("");
  return 0;
}
