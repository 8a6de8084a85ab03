// The search for the first of two byte values, for the reader, which finds
// the end of a line that its line pass leaves with it. Like the line pass it
// runs on the processor's best instruction set, chosen when the program
// starts (byte by byte where the build has no SIMD library).
#pragma once

// Returns the first byte of [p, end) that equals `a` or `b`, or `end` when
// there is none. Every byte of [base, end) must be readable (base <= p): the
// search may look at bytes before `p` again to avoid a slow byte-wise tail.
const unsigned char* FindEitherByte(const unsigned char* base, const unsigned char* p,
                                    const unsigned char* end, unsigned char a, unsigned char b);
