// Which files are counted: judged by the extension of the name alone.
#include "walk/source_language.h"

#include "app/console.h"
#include "platform/platform.h"
#include "util/ascii.h"

SourceLanguage FindSourceLanguage(const char* name) {
  // Under /type the run's languages decide, by name and extension.
  if (g_console.languageList)
    return g_console.languageList->FindFile(name, !(g_console.flags & OPT_NOHEADER));
  const char* dot = platform::PathFindExtensionA(name);
  if (*dot == '\0') return LANGUAGE_NONE;
  const char* extension = dot + 1;
  for (const SourceExtension* entry = kSourceExtensions; entry->extension; ++entry) {
    if (!EqualNoCase(entry->extension, extension)) continue;
    if (!entry->isHeader || !(g_console.flags & OPT_NOHEADER)) return entry->language;
  }
  return LANGUAGE_NONE;
}
