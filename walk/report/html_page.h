// The frame of the HTML report: one self-contained HTML5 page (its style and
// its little script inline, nothing from the network) holding the sections
// that the reporters give it.
#pragma once

#include <string>
#include <vector>

// What the page says about the run besides its numbers.
struct CHtmlPageInfo {
  std::string commandLine;  // the arguments as given
  std::string date;         // when the run started
};

// One section of the page: its heading, and its body as HTML.
struct CHtmlSection {
  std::string id;       // the fragment that the page's contents link to
  std::string heading;  // plain text
  std::string body;     // HTML
};

// Returns the page for the run over `path` (bytes as processed): a header
// with the path, the command line, the date and the version, a list of
// contents, then `sections` in order.
std::string BuildHtmlPage(const std::string& path, const CHtmlPageInfo& info,
                          const std::vector<CHtmlSection>& sections);
