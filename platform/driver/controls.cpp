// controls.cpp - the driver's view of controls beyond what the dialog
// finders read: the focus, an edit field's selection and the caret.
#include "driver/driver.h"

namespace w16::driver {

bool Session::HasFocus(HWND control) const { return control && GetFocus() == control; }

Session::Selection Session::EditSelection(HWND edit) {
    auto sel = static_cast<DWORD>(Send(edit, EM_GETSEL, 0, 0));
    return {LOWORD(sel), HIWORD(sel)};
}

Session::CaretView Session::Caret() const {
    sys::CaretInfo c = sys::Caret();
    return {c.hwnd, c.rc, c.shown, c.on};
}

}  // namespace w16::driver
