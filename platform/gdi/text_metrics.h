// text_metrics.h - what GDI tells the rest of the platform about a font
// without a DC: the dialog manager takes its base units from here, so a
// template laid out for the classic dialog font keeps its proportions; and
// what the test driver reads of the font machinery. Nothing here is
// visible to modules.
#pragma once

#include "win16.h"

#include <cstddef>
#include <string>

// Part of the system interface: exported from libwin16 for the test driver
// and the tests.
#pragma GCC visibility push(default)

namespace w16::gdi {

struct FontMetrics {
    int height = 0;        // the cell: ascent + descent (tmHeight)
    int ascent = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;  // the mean advance of A-Z and a-z, rounded
};

// The metrics of a font object, 0 meaning the system font. False for a
// handle that is no font.
bool GetFontMetrics(HFONT font, FontMetrics& out);

// The file of the face that draws a font object (empty when none does).
std::string FontFile(HFONT font);

// How many glyphs have been rasterised since the process started: each
// glyph of a face at one size is rasterised once and kept.
std::size_t RasterisedGlyphs();

}  // namespace w16::gdi

#pragma GCC visibility pop
