// Fuzzes the reader under /type on arbitrary contents, in the language the
// first byte picks: the counts must keep their invariants, must not depend
// on how the contents arrive in reads, and must be the same from the SIMD
// pass on every instruction set as from the lexer line by line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/count_file.h"
#include "engine/language/language_table.h"
#include "engine/language/lex_lines.h"
#include "engine/scan_lines.h"
#include "fuzz_check.h"

namespace {

constexpr const char* kTarget = "lex_text";

CLineStats Count(const CLexer& lexer, LexLinesFunction lex, const char* data, std::size_t size,
                 std::size_t piece) {
  CLineStats stats;
  CTextCounter counter(stats, lexer, lex);
  for (std::size_t at = 0; at < size; at += piece) {
    const std::size_t n = std::min(piece, size - at);
    // An exactly sized copy, so the sanitizer sees a look past a read.
    std::unique_ptr<char[]> read(new char[n]);
    std::memcpy(read.get(), data + at, n);
    if (!counter.Feed(read.get(), n)) break;
  }
  counter.Finish();
  return stats;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const auto table = LanguageTable();
  const CLexer& lexer = LexerOf(table[bytes[0] % table.size()]);
  const char* data = reinterpret_cast<const char*>(bytes + 1);
  const std::size_t length = size - 1;
  const std::size_t whole = std::max<std::size_t>(length, 1);
  const CLineStats plain = Count(lexer, LexLinesPlain, data, length, whole);
  CheckClassSums(kTarget, plain);
  if (plain.characters < 0 || plain.characters > static_cast<std::int64_t>(length))
    FuzzFail(kTarget, "characters outside [0, size]");
  if (plain.directiveLines > plain.codeLines) FuzzFail(kTarget, "more directives than code");
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
    if (piece >= length) continue;
    if (Count(lexer, LexLinesPlain, data, length, piece) != plain) {
      DumpStats("whole", plain);
      FuzzFail(kTarget, "the counts depend on the read size");
    }
  }
  static const std::vector<std::string> targets = ScanLinesTargets();
  for (const std::string& target : targets) {
    SetScanLinesTarget(target);
    const CLineStats simd = Count(lexer, LexLines, data, length, whole);
    if (simd != plain) {
      DumpStats("plain", plain);
      DumpStats(target.c_str(), simd);
      FuzzFail(kTarget, "the SIMD pass differs from the lexer line by line");
    }
  }
  SetScanLinesTarget("");
  return 0;
}
