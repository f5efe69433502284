// text.h - what the text calls share: the realized font of a DC and the
// drawing of one line of glyphs through the blit engine. Internal to the
// text files of platform/gdi.
#pragma once

#include "gdi/font_face.h"
#include "gdi/objects.h"

#include <cstdint>

namespace w16::gdi {

// The realized font of a font object or of a DC's selected font (the
// system font when the DC's font is gone); made on first use.
const RealizedFont& FontOf(Font& font);
const RealizedFont& FontOf(DC& dc);

// The device rectangle of a logical one, left above right and top above
// bottom.
Rect DeviceBox(const DCState& st, const RECT& rc);

// The advance of a run of text in device pixels.
int RunWidth(const RealizedFont& f, const char* s, int n);

// One line of text as the text calls draw it.
struct TextLine {
    const char* s = nullptr;
    int n = 0;
    const int* dx = nullptr;              // per character advance, or null for the font's
    const std::uint8_t* marks = nullptr;  // 1: the character is underlined (a mnemonic), or null
    bool opaqueCell = false;              // fill the text's cell with the background colour first
    const Rect* fill = nullptr;          // a device rectangle filled with the background colour first
    const Rect* limit = nullptr;         // a device rectangle the drawing is cut to
};

// Draws `line` with the top-left corner of its cell at device (x, y) in the
// DC's text colour; returns the advance.
int DrawLine(DC& dc, int x, int y, const TextLine& line);

}  // namespace w16::gdi
