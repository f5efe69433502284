// font.h - the dialog font and the base units that follow from it.
#pragma once

#include "win16.h"

#include <string>

namespace w16::user::dlg {

// The DS_SETFONT font at `pointSize` on the 96 dpi screen, with its average
// character width and height; 0 when it cannot be made (the units are then
// left alone).
HFONT MakeDialogFont(const std::string& face, WORD pointSize, int& cxChar, int& cyChar);
// The base units of dialogs without a font of their own.
void SystemBaseUnits(int& cxChar, int& cyChar);

}  // namespace w16::user::dlg
