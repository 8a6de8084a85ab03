// The colours of the HTML report: one per language, a ramp for the share of
// comment lines, and the text colour that stays legible on each.
#pragma once

#include <string>

// A colour of the sRGB space, eight bits a channel.
struct CRgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

// Returns the colour of the language at `index` in the report's language
// list: a fixed, colour-blind-friendly set first, then hues spread around
// the wheel for any further language.
CRgb LanguageColour(int index);

// The number of bands of the comment-share ramp.
inline constexpr int kCommentBands = 6;
// Returns the band (0 to kCommentBands - 1) of a comment share from 0 to 1.
int CommentBand(double share);
// Returns the colour of band `band`, light for few comments, dark for many.
CRgb CommentBandColour(int band);
// Returns the text of band `band` for the legend, such as "10-20 %".
std::string CommentBandName(int band);

// Returns the contrast ratio of two colours (WCAG 2: 1 to 21).
double ContrastRatio(const CRgb& a, const CRgb& b);
// Returns black or white, whichever contrasts more with `fill`; either
// way the ratio is at least 4.5, the WCAG AA level for text.
CRgb TextColourOn(const CRgb& fill);
// Returns the colour as CSS writes it, "#rrggbb".
std::string CssColour(const CRgb& colour);
