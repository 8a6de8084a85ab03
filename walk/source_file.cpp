// Which files are counted: judged by the extension of the name alone.
#include "walk/source_file.h"

#include "app/console.h"
#include "platform/platform.h"

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares whole strings, ASCII letters without regard to case.
bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  return *a == *b;
}

}  // namespace

bool IsSourceFile(const char* name) {
  const char* dot = platform::PathFindExtensionA(name);
  if (*dot == '\0') return false;
  const char* extension = dot + 1;
  for (const SourceExtension* entry = kSourceExtensions; entry->extension; ++entry) {
    if (!EqualNoCase(entry->extension, extension)) continue;
    if (!entry->isHeader || !(g_console.flags & OPT_NOHEADER)) return true;
  }
  return false;
}
