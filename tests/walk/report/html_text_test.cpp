// Tests of the HTML report's escaping and number formats.
#include "walk/report/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HtmlTextTest, EscapesWhatHtmlWouldReadAsMarkup) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"plain/path.c", "plain/path.c"},
      {"<script>&\"'", "&lt;script&gt;&amp;&quot;&#39;"},
      // Tab, line feed and CR are text; other control characters, DEL and
      // the C1 range are parse errors of a document, and go.
      {"a\tb\nc\rd", "a\tb\nc\rd"},
      {std::string("a\0b", 3) + "\x01\x1F\x7F", "a" + fffd + "b" + fffd + fffd + fffd},
      {"\xC2\x80\xC2\x9F\xC2\xA0", fffd + fffd + "\xC2\xA0"},
      // Noncharacters too.
      {"\xEF\xB7\x90\xEF\xBF\xBE\xF4\x8F\xBF\xBF", fffd + fffd + fffd},
      // Bytes that are not UTF-8: each becomes one replacement character.
      {"caf\xE9.c", "caf" + fffd + ".c"},
      {"\xC0\xAF\xED\xA0\x80", fffd + fffd + fffd + fffd + fffd},
      {"\xE2\x82", fffd + fffd},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeHtml(c.text), c.escaped) << c.text;
}

TEST(HtmlTextTest, NumbersForPeople) {
  EXPECT_EQ(FormatCount(0), "0");
  EXPECT_EQ(FormatCount(999), "999");
  EXPECT_EQ(FormatCount(1000), "1,000");
  EXPECT_EQ(FormatCount(1234567), "1,234,567");
  EXPECT_EQ(FormatCount(-1234), "-1,234");
  EXPECT_EQ(FormatCount(INT64_MIN), "-9,223,372,036,854,775,808");
  EXPECT_EQ(FormatPercent(1, 8), "12.5 %");
  EXPECT_EQ(FormatPercent(5, 0), "0.0 %");
  EXPECT_EQ(FormatPercent(2, 3), "66.7 %");
}

}  // namespace
