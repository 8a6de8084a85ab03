// The program's entry point: everything else lives in the library.
#include "app/console.h"

int main(int argc, char** argv) { return QuorrelMain(argc, argv); }
