// font.cpp - the dialog font and its base units: the font's real average
// character width and height, so a template laid out for the classic font
// keeps its proportions.
#include "user/dialogs/font.h"

#include "gdi/text_metrics.h"

namespace w16::user::dlg {

namespace {

bool Units(HFONT font, int& cxChar, int& cyChar) {
    gdi::FontMetrics m;
    if (!gdi::GetFontMetrics(font, m) || m.aveCharWidth <= 0 || m.height <= 0) return false;
    cxChar = m.aveCharWidth;
    cyChar = m.height;
    return true;
}

}  // namespace

HFONT MakeDialogFont(const std::string& face, WORD pointSize, int& cxChar, int& cyChar) {
    if (pointSize == 0 || pointSize > 144) return 0;
    // Points on the 96 dpi screen: the character height, as a negative height asks.
    INT16 height = static_cast<INT16>(-((pointSize * 96 + 36) / 72));
    HFONT font = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face.c_str());
    if (!font) return 0;
    if (!Units(font, cxChar, cyChar)) {
        DeleteObject(font);
        return 0;
    }
    return font;
}

void SystemBaseUnits(int& cxChar, int& cyChar) {
    if (Units(0, cxChar, cyChar)) return;
    cxChar = 8;
    cyChar = 16;
}

}  // namespace w16::user::dlg
