// Names as the machine formats carry them: UTF-8, with the exact bytes kept
// where the name is not UTF-8.
#pragma once

#include <string>

// A name made ready for a document: `text` is UTF-8 (converted from the
// system's code page where that is not UTF-8, invalid bytes replaced), and
// `replaced` tells that the original bytes are not what `text` spells.
struct CDocumentName {
  std::string text;
  bool replaced = false;
};

// Converts the name or path `bytes` for a document.
CDocumentName MakeDocumentName(const std::string& bytes);

// The path at which the documents' paths of one walked path begin.
struct CDocumentRoot {
  std::string path;   // as processed: what the walk's paths begin with
  std::string typed;  // as given on the command line; "" stands for "."
};

// Returns `path`, which the walk of `root` reached, beginning with the path
// as typed instead of the path as processed: documents of two checkouts
// compare line by line. A path outside `root` is returned as it is.
std::string DocumentPath(const std::string& path, const CDocumentRoot& root);
