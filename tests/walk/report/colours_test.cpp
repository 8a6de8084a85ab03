// Tests of the HTML report's colours: legible labels on every fill, and
// languages told apart.
#include "walk/report/colours.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/languages.h"

namespace {

TEST(ColoursTest, LabelsReachTheAaContrastOnEveryFill) {
  // Beyond the languages of today, for a longer list of them.
  for (int language = 0; language < 64; ++language) {
    const CRgb fill = LanguageColour(language);
    EXPECT_GE(ContrastRatio(fill, TextColourOn(fill)), 4.5) << CssColour(fill);
  }
  for (int band = 0; band < kCommentBands; ++band) {
    const CRgb fill = CommentBandColour(band);
    EXPECT_GE(ContrastRatio(fill, TextColourOn(fill)), 4.5) << CssColour(fill);
  }
  // The grey a fill lands on between black and white is where the choice is
  // closest.
  for (int grey = 0; grey < 256; ++grey) {
    const CRgb fill{grey, grey, grey};
    EXPECT_GE(ContrastRatio(fill, TextColourOn(fill)), 4.5) << grey;
  }
}

TEST(ColoursTest, LanguagesAndBandsLookDifferent) {
  auto distance = [](const CRgb& a, const CRgb& b) {
    return std::hypot(a.red - b.red, a.green - b.green, a.blue - b.blue);
  };
  // The languages of today; hues beyond them only need to differ from their
  // neighbours in the list.
  for (int a = 0; a < LANGUAGE_COUNT; ++a)
    for (int b = 0; b < a; ++b)
      EXPECT_GT(distance(LanguageColour(a), LanguageColour(b)), 40) << a << " " << b;
  for (int a = LANGUAGE_COUNT + 1; a < 64; ++a)
    EXPECT_GT(distance(LanguageColour(a), LanguageColour(a - 1)), 40) << a;
  for (int band = 1; band < kCommentBands; ++band)
    EXPECT_GT(distance(CommentBandColour(band), CommentBandColour(band - 1)), 40) << band;
}

TEST(ColoursTest, ContrastAndBands) {
  EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({0x77, 0x77, 0x77}, {255, 255, 255}), 4.48, 0.01);
  EXPECT_EQ(CssColour({0x00, 0x72, 0xB2}), "#0072b2");
  EXPECT_EQ(CommentBand(0), 0);
  EXPECT_EQ(CommentBand(0.05), 1);
  EXPECT_EQ(CommentBand(0.199), 2);
  EXPECT_EQ(CommentBand(1), kCommentBands - 1);
  EXPECT_EQ(CommentBandName(0), "0-5 %");
  EXPECT_EQ(CommentBandName(kCommentBands - 1), "50 % and more");
}

}  // namespace
