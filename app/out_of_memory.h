// The program's answer to memory that cannot be had, wherever it runs out.
#pragma once

// Runs QuorrelMain. An allocation that fails anywhere in the run, on any of
// its threads, ends it with "quorrel: out of memory" on standard error and
// status -1, instead of an abort that leaves half a document behind.
int QuorrelMainOrOutOfMemory(int argc, const char* const* argv);
