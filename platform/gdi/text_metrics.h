// text_metrics.h - what GDI tells the rest of the platform about a font
// without a DC: the dialog manager takes its base units from here, so a
// template laid out for the classic dialog font keeps its proportions.
// Nothing here is visible to modules.
#pragma once

#include "win16.h"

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

}  // namespace w16::gdi
