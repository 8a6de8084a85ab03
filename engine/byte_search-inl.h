// The searches the classifier spends most of its time in, with SIMD: they
// skip the bytes that cannot matter to it 16 at a time, as the ranges they
// search are mostly a line or part of one, too short for wider vectors to
// pay.
//
// A file compiled for each instruction set (through Highway's
// foreach_target.h) includes this inside its per-target namespace, after
// `namespace hn = hwy::HWY_NAMESPACE;`, so the searches are compiled, and
// inlined, for each of them; it has no include guard for that reason. On a
// target without real vectors they go byte by byte.

// Returns the first byte of [p, end) that equals `a` or `b`, or `end` when
// there is none. Every byte of [base, end) must be readable (base <= p): the
// search may look at bytes before `p` again to avoid a slow byte-wise tail.
HWY_INLINE const unsigned char* FindEitherByte(const unsigned char* base, const unsigned char* p,
                                               const unsigned char* end, unsigned char a,
                                               unsigned char b) {
#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
  (void)base;
  return FindEitherBytePlain(p, end, a, b);
#else
  const hn::CappedTag<std::uint8_t, 16> d;
  const auto lanes = static_cast<std::ptrdiff_t>(hn::Lanes(d));
  if (end - base < lanes) return FindEitherBytePlain(p, end, a, b);
  const auto wantA = hn::Set(d, a);
  const auto wantB = hn::Set(d, b);
  auto matches = [&](const unsigned char* at) {
    const auto v = hn::LoadU(d, at);
    return hn::Or(hn::Eq(v, wantA), hn::Eq(v, wantB));
  };
  for (; end - p > lanes; p += lanes) {
    const intptr_t i = hn::FindFirstTrue(d, matches(p));
    if (i >= 0) return p + i;
  }
  // The last vector of the range, of which the first bytes may have been
  // searched already.
  const unsigned char* last = end - lanes;
  const auto searched = hn::FirstN(d, static_cast<std::size_t>(p - last));
  const intptr_t i = hn::FindFirstTrue(d, hn::AndNot(searched, matches(last)));
  return i >= 0 ? last + i : end;
#endif
}

// Returns the first byte of [begin, end) that is not white space, or `end`.
// Indentation is skipped 16 bytes at a time where the bytes up to `readable`
// may be read (null: only up to `end`).
HWY_INLINE const char* SkipWhiteSpace(const char* begin, const char* end, const char* readable) {
#if HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
  const hn::CappedTag<std::uint8_t, 16> d;
  const auto lanes = static_cast<std::ptrdiff_t>(hn::Lanes(d));
  if (readable) {
    while (begin != end && readable - begin >= lanes) {
      const auto v = hn::LoadU(d, reinterpret_cast<const std::uint8_t*>(begin));
      // 0x09 to 0x0D: the bytes whose distance from 0x09 is at most 4.
      const auto fromTab = hn::Sub(v, hn::Set(d, 0x09));
      const auto white = hn::Or(hn::Eq(v, hn::Set(d, 0x20)),
                                hn::Eq(hn::Min(fromTab, hn::Set(d, 0x0D - 0x09)), fromTab));
      const intptr_t other = hn::FindFirstTrue(d, hn::Not(white));
      if (other >= 0) return end - begin > other ? begin + other : end;
      begin = end - begin > lanes ? begin + lanes : end;
    }
  }
#else
  (void)readable;
#endif
  return SkipWhiteSpacePlain(begin, end);
}
