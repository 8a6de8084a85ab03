// The report's colours and the contrast arithmetic of WCAG 2.
#include "walk/report/colours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Okabe and Ito's set, distinct for the common kinds of colour blindness,
// with a purple and a grey-blue beside it for the eighth and ninth.
constexpr CRgb kLanguageColours[] = {
    {0x00, 0x72, 0xB2},  // blue
    {0x56, 0xB4, 0xE9},  // sky blue
    {0xD5, 0x5E, 0x00},  // vermilion
    {0xE6, 0x9F, 0x00},  // orange
    {0x88, 0x4E, 0xA0},  // purple
    {0x00, 0x9E, 0x73},  // bluish green
    {0xF0, 0xE4, 0x42},  // yellow
    {0xCC, 0x79, 0xA7},  // reddish purple
    {0x6C, 0x7A, 0x89},  // grey blue
};
constexpr int kFixedColours = sizeof kLanguageColours / sizeof kLanguageColours[0];

// From few comments to many: pale yellow through green to deep blue.
constexpr CRgb kCommentColours[kCommentBands] = {
    {0xFF, 0xF7, 0xBC}, {0xD9, 0xF0, 0xA3}, {0x78, 0xC6, 0x79},
    {0x31, 0xA3, 0x54}, {0x1D, 0x6F, 0x8A}, {0x25, 0x34, 0x94},
};
// The lower bound of each band, in percent.
constexpr int kCommentBandStarts[kCommentBands] = {0, 5, 10, 20, 35, 50};

// Pure black: with any darker-than-white grey, some fills would reach neither
// text colour at the AA ratio.
constexpr CRgb kDarkText = {0x00, 0x00, 0x00};
constexpr CRgb kLightText = {0xFF, 0xFF, 0xFF};

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const CRgb& colour) {
  return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

// Returns the colour of hue `hue` (degrees), saturation and lightness 0-1.
CRgb FromHsl(double hue, double saturation, double lightness) {
  const double chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
  const double h = std::fmod(hue, 360.0) / 60.0;
  const double x = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  if (h < 1) {
    r = chroma, g = x;
  } else if (h < 2) {
    r = x, g = chroma;
  } else if (h < 3) {
    g = chroma, b = x;
  } else if (h < 4) {
    g = x, b = chroma;
  } else if (h < 5) {
    r = x, b = chroma;
  } else {
    r = chroma, b = x;
  }
  const double m = lightness - chroma / 2;
  auto channel = [m](double v) { return static_cast<int>(std::lround((v + m) * 255)); };
  return {channel(r), channel(g), channel(b)};
}

}  // namespace

CRgb LanguageColour(int index) {
  if (index >= 0 && index < kFixedColours) return kLanguageColours[index];
  // The golden angle keeps neighbouring indexes far apart on the wheel;
  // two lightnesses in turn part them further.
  const int n = index - kFixedColours;
  return FromHsl(20.0 + n * 137.508, 0.55, n % 2 == 0 ? 0.45 : 0.65);
}

int CommentBand(double share) {
  int band = 0;
  for (int i = 1; i < kCommentBands; ++i)
    if (share * 100 >= kCommentBandStarts[i]) band = i;
  return band;
}

CRgb CommentBandColour(int band) { return kCommentColours[band]; }

std::string CommentBandName(int band) {
  if (band + 1 == kCommentBands) return std::to_string(kCommentBandStarts[band]) + " % and more";
  return std::to_string(kCommentBandStarts[band]) + "-" +
         std::to_string(kCommentBandStarts[band + 1]) + " %";
}

double ContrastRatio(const CRgb& a, const CRgb& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

CRgb TextColourOn(const CRgb& fill) {
  return ContrastRatio(fill, kDarkText) >= ContrastRatio(fill, kLightText) ? kDarkText : kLightText;
}

std::string CssColour(const CRgb& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red & 0xFF, colour.green & 0xFF,
                colour.blue & 0xFF);
  return text;
}
