// Fuzzes the line classifier alone on arbitrary byte strings, starting both
// outside and inside a block comment, against the rule-by-rule reference;
// and the SIMD pass on every instruction set on the same bytes as one line
// among others, against the plain pass.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/classify_line.h"
#include "engine/line_stats.h"
#include "engine/reference_counter.h"
#include "engine/scan_lines.h"
#include "fuzz_check.h"

namespace {

constexpr const char* kTarget = "classify_line";

// Runs `scan` over an exactly sized copy of `text`.
CLineStats Scan(ScanLinesFunction scan, const std::string& text, int& inBlockComment) {
  std::unique_ptr<char[]> copy(new char[text.size()]);
  std::memcpy(copy.get(), text.data(), text.size());
  CLineStats stats;
  scan(copy.get(), copy.get() + text.size(), inBlockComment, stats);
  return stats;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  // libFuzzer hands over a buffer of exactly `size` bytes, so a look before
  // or past the line is a sanitizer report.
  const char* line = reinterpret_cast<const char*>(bytes);
  for (int before : {0, 1}) {
    CLineStats stats;
    int state = before;
    ClassifyLine(line, size, state, stats);
    CheckClassSums(kTarget, stats);
    if (stats.lines != 1) FuzzFail(kTarget, "one line did not count as one line");
    if (stats.characters != static_cast<std::int64_t>(size))
      FuzzFail(kTarget, "characters is not the line's length");
    if (state != 0 && state != 1) FuzzFail(kTarget, "the block-comment state is not 0 or 1");

    CLineStats expected;
    int expectedState = before;
    ReferenceClassifyLine(std::string(line, size), expectedState, expected);
    if (stats != expected || state != expectedState) {
      DumpStats("classifier", stats);
      DumpStats("reference", expected);
      std::fprintf(stderr, "state before %d, after %d, reference after %d\n", before, state,
                   expectedState);
      FuzzFail(kTarget, "the class differs from the rule-by-rule reference");
    }
  }

  // The line at each place against the windows of the SIMD pass, between
  // lines that keep the windows going.
  static const std::vector<std::string> targets = ScanLinesTargets();
  const std::string filler = "x = 1;\n";
  for (std::size_t lead : {std::size_t{0}, std::size_t{37}, std::size_t{63}}) {
    const std::string text =
        std::string(lead, ' ') + std::string(line, size) + "\n" + filler + filler + filler;
    for (int before : {0, 1}) {
      int plainState = before;
      const CLineStats plain = Scan(ScanLinesPlain, text, plainState);
      for (const std::string& target : targets) {
        SetScanLinesTarget(target);
        int state = before;
        const CLineStats simd = Scan(ScanLines, text, state);
        if (simd != plain || state != plainState) {
          DumpStats("plain", plain);
          DumpStats(target.c_str(), simd);
          FuzzFail(kTarget, "the SIMD pass differs from the plain one");
        }
      }
      SetScanLinesTarget("");
    }
  }
  return 0;
}
