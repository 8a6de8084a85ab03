// The program's entry point: everything else lives in the library.
#include "app/out_of_memory.h"

int main(int argc, char** argv) { return QuorrelMainOrOutOfMemory(argc, argv); }
