// measure.h - how large a text is drawn in a font, wrapped at a width.
#pragma once

#include "win16.h"

#include <string>

namespace w16::user::dlg {

// The face and size of message boxes.
inline constexpr const char* kMessageFace = "MS Sans Serif";
inline constexpr WORD kMessagePoints = 8;

// The size of `text` in `font` with words wrapped at `width` pixels and
// "\n" starting a new line.
SIZE MeasureText(HFONT font, const std::string& text, int width);

}  // namespace w16::user::dlg
