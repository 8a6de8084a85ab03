// Text as the HTML report writes it: escaped for HTML, and numbers in a
// form a person reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends the UTF-8 `text` to `out`, escaped for an HTML text or a quoted
// attribute value. Characters that an HTML document must not hold (control
// characters other than tab, line feed and carriage return, and the
// noncharacters) become U+FFFD, as does any byte that is not UTF-8, so that
// no name can break the page.
void AppendHtml(std::string& out, std::string_view text);
// Returns `text` escaped as AppendHtml does.
std::string EscapeHtml(std::string_view text);

// Returns `number` with its thousands apart: "1,234,567".
std::string FormatCount(std::int64_t number);
// Returns `part` of `whole` in percent with one decimal, "12.5 %"; "0.0 %"
// when `whole` is 0.
std::string FormatPercent(std::int64_t part, std::int64_t whole);
