// driver_dialogs.cpp - the driver's view of dialogs and message boxes: found
// by template id or caption, their controls read through the controls' own
// messages on the task thread, buttons pressed with the mouse.
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace w16::driver {

namespace {

// A window that cannot be queried yields an empty caption, the same result as a window whose text
// is empty.
std::string CaptionOf(HWND hwnd) {
    sys::WindowInfo info;
    return sys::GetWindowInfo(hwnd, info) ? info.text : std::string();
}

}  // namespace

// Matches a dialog by its numeric template written as text: 100 is compared as "#100", so a
// template named by a string is not found. The first match in the order of sys::Dialogs() wins.
std::optional<sys::DialogInfo> Session::FindDialog(WORD templateId) const {
    const std::string name = "#" + std::to_string(templateId);
    for (const sys::DialogInfo& d : sys::Dialogs())
        if (d.templateName == name) return d;
    return std::nullopt;
}

std::optional<sys::DialogInfo> Session::FindDialog(const std::string& caption) const {
    for (const sys::DialogInfo& d : sys::Dialogs())
        if (CaptionOf(d.hwnd) == caption) return d;
    return std::nullopt;
}

std::optional<sys::DialogInfo> Session::FindMessageBox() const {
    for (const sys::DialogInfo& d : sys::Dialogs())
        if (d.messageBox) return d;
    return std::nullopt;
}

HWND Session::DlgItem(HWND dialog, int id) {
    HWND out = 0;
    // The id narrows to 16 signed bits, so 65535 and -1 ask for the same control. The lambda fills
    // a local by reference, which relies on Call finishing it before returning.
    Call([&] { out = GetDlgItem(dialog, static_cast<INT16>(id)); });
    return out;
}

std::string Session::Text(HWND hwnd) {
    std::string out;
    Call([&] {
        LRESULT n = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
        // One byte more than the length, for the terminator: a length of 5 gives a 6-byte buffer,
        // and a negative reply still gives 1.
        std::string buf(static_cast<std::size_t>(std::max<LRESULT>(n, 0)) + 1, '\0');
        LRESULT got = SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(buf.size()), reinterpret_cast<LPARAM>(buf.data()));
        // WM_GETTEXT returns the count without the terminator; the clamp drops that byte and keeps
        // an odd reply inside the buffer.
        buf.resize(static_cast<std::size_t>(std::clamp<LRESULT>(got, 0, static_cast<LRESULT>(buf.size()) - 1)));
        out = buf;
    });
    return out;
}

int Session::CheckState(HWND control) {
    int out = 0;
    Call([&] { out = static_cast<int>(SendMessage(control, BM_GETCHECK, 0, 0)); });
    return out;
}

bool Session::Enabled(HWND hwnd) const {
    sys::WindowInfo info;
    return sys::GetWindowInfo(hwnd, info) && info.enabled;
}

int Session::FocusId() const {
    sys::WindowInfo info;
    HWND f = Focus();
    // -1 stands for no focus, a failed query, or focus on a window without a parent.
    if (!f || !sys::GetWindowInfo(f, info) || !info.parent) return -1;
    return static_cast<INT16>(info.id);
}

int Session::FramedButton(HWND dialog) {
    int out = 0;
    Call([&] {
        // Asks each child how it is drawn now, whereas DefaultId asks the dialog what it has
        // recorded. The last match wins; 0 means none.
        for (const sys::WindowInfo& c : sys::ChildWindows(dialog))
            if (SendMessage(c.hwnd, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) out = static_cast<INT16>(c.id);
    });
    return out;
}

int Session::DefaultId(HWND dialog) {
    int out = 0;
    Call([&] {
        LRESULT r = SendMessage(dialog, DM_GETDEFID, 0, 0);
        // The low word is an id only when the high word is DC_HASDEFID.
        out = HIWORD(r) == DC_HASDEFID ? static_cast<INT16>(LOWORD(r)) : 0;
    });
    return out;
}

void Session::PressButton(HWND dialog, int id) {
    sys::WindowInfo info;
    HWND c = DlgItem(dialog, id);
    if (!c || !sys::GetWindowInfo(c, info)) {
        // Fails the test without ending it, so the caller runs on with nothing pressed.
        ADD_FAILURE() << "no control " << id << " in dialog 0x" << std::hex << dialog;
        return;
    }
    // Aims at the centre: edges 100 and 180 give 140.
    Click(0, (info.rect.left + info.rect.right) / 2, (info.rect.top + info.rect.bottom) / 2);
}

std::string Session::MessageText(HWND box) const {
    for (const sys::DialogInfo& d : sys::Dialogs())
        if (d.hwnd == box) return d.messageText;
    return {};
}

void Session::PressMessageBoxButton(HWND box, int id) { PressButton(box, id); }

}  // namespace w16::driver
