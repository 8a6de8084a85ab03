// The message of a file that could not be counted.
#include "walk/report/file_error.h"

#include "app/console.h"

void PrintFileError(const std::string& path, const std::string& message) {
  g_console.PrintError("%s: %s", path.c_str(), message.c_str());
}
