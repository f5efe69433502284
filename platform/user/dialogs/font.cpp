// font.cpp - the dialog font and its base units.
#include "user/dialogs/font.h"

namespace w16::user::dlg {

HFONT MakeDialogFont(const std::string& /*face*/, WORD /*pointSize*/, int& /*cxChar*/, int& /*cyChar*/) {
    return 0;
}

void SystemBaseUnits(int& cxChar, int& cyChar) {
    // The 8-point dialog font's classic average width and height.
    cxChar = 6;
    cyChar = 13;
}

}  // namespace w16::user::dlg
