// Fuzzes the line classifier alone on arbitrary byte strings, starting both
// outside and inside a block comment, against the rule-by-rule reference.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/classify_line.h"
#include "engine/line_stats.h"
#include "engine/reference_counter.h"
#include "fuzz_check.h"

namespace {

constexpr const char* kTarget = "classify_line";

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
  return 0;
}
