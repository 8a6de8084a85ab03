/*
 * hello.c - greets whoever is named on the command line.
 *
 * Build: cc -o hello hello.c
 */
#include <stdio.h>

#define GREETING "Hello"

int main(int argc, char **argv) {
  const char *name = argc > 1 ? argv[1] : "world";  // default
  printf("%s, %s!\n", GREETING, name);
  return 0;
}
