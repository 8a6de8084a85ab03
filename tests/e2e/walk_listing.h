// Reads back what a verbose run walked, for tests that compare trees.
#pragma once

#include <sstream>
#include <string>
#include <vector>

// Returns, in output order, each heading of a /v run's output as "DIR/" and
// each counted file as "DIR/NAME", relative to `root` with "/" between
// components; the root's own heading is "./" and its files have no "DIR/".
inline std::vector<std::string> WalkedEntries(const std::string& out, const std::string& root) {
  std::vector<std::string> entries;
  std::istringstream lines(out);
  std::string line, directory;
  const std::string heading = "Processing path: ";
  while (std::getline(lines, line)) {
    if (line.rfind(heading, 0) == 0) {
      std::string path = line.substr(heading.size());
      directory = path == root ? "" : path.substr(root.size() + 1);
      for (char& c : directory)
        if (c == '\\') c = '/';
      if (!directory.empty()) directory += '/';
      entries.push_back(directory.empty() ? "./" : directory);
      continue;
    }
    const std::size_t actual = line.find(", actual: ");
    if (actual == std::string::npos || line.rfind("Global Summary", 0) == 0) continue;
    entries.push_back(directory + line.substr(0, line.rfind(" (", actual)));
  }
  return entries;
}
