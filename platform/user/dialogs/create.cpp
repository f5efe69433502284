// create.cpp - dialogs made from templates: the window in the standard
// dialog class, its font and base units, the controls in template order,
// WM_INITDIALOG; and DialogBox and EndDialog around the modal loop.
#include "user/dialogs/dialog.h"
#include "user/dialogs/font.h"

#include <algorithm>

namespace w16::user::dlg {

namespace {

// Builds a dialog from a parsed template and runs it modally. DialogBox finds and reads the
// resource, CreateFromTemplate makes the hidden window, its state and its controls, then sends
// WM_INITDIALOG, and RunModal takes over until EndDialog marks the state as ended. The base units
// must be known before any position is computed, and the state must exist before the controls,
// which take their units and font from it.
int ToPixelsX(int units, int cxChar) { return units * cxChar / 4; }
// A vertical unit is an eighth of the character height: 14 units at height 16 give 28 pixels.
int ToPixelsY(int units, int cyChar) { return units * cyChar / 8; }

std::string ItemText(const TemplateName& t) { return t.isOrdinal ? "#" + std::to_string(t.ordinal) : t.text; }

// Where the dialog's window goes: the template's client position relative
// to the owner's client area (the screen when there is none), the frame
// around it, kept on the screen.
Rect DialogRect(const DialogTemplate& t, HWND owner, DWORD style, DWORD exStyle, int cxChar, int cyChar) {
    POINT origin{0, 0};
    if (Window* o = Find(owner)) {
        Rect c = ClientRectScreen(o);
        origin = {static_cast<INT16>(c.left), static_cast<INT16>(c.top)};
    }
    // Taking the insets off the left and top puts the client area, not the frame, at the
    // template's position.
    Rect in = Insets(style, exStyle);
    int left = origin.x + ToPixelsX(t.x, cxChar) - in.left;
    int top = origin.y + ToPixelsY(t.y, cyChar) - in.top;
    int width = ToPixelsX(std::max<int>(0, t.cx), cxChar) + in.left + in.right;
    int height = ToPixelsY(std::max<int>(0, t.cy), cyChar) + in.top + in.bottom;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires: a 700
    // pixel dialog on a 640 pixel screen gets the bound 0 and starts at the left edge.
    left = std::clamp(left, 0, std::max(0, ScreenWidth() - width));
    top = std::clamp(top, 0, std::max(0, ScreenHeight() - height));
    return {left, top, left + width, top + height};
}

// Stops at the first control that cannot be made; the caller then destroys the dialog along with
// the controls already there.
bool MakeControls(HWND hDlg, HINSTANCE hinst, const DialogTemplate& t, const DialogState& st) {
    for (const DialogItemTemplate& it : t.items) {
        std::string text = ItemText(it.text);
        HWND c = CreateWindowEx(0, it.className.c_str(), text.c_str(), (it.style | WS_CHILD) & ~WS_POPUP,
                                static_cast<INT16>(ToPixelsX(it.x, st.cxChar)),
                                static_cast<INT16>(ToPixelsY(it.y, st.cyChar)),
                                static_cast<INT16>(ToPixelsX(it.cx, st.cxChar)),
                                static_cast<INT16>(ToPixelsY(it.cy, st.cyChar)), hDlg, it.id, hinst, nullptr);
        if (!c) return false;
        if (st.font) SendMessage(c, WM_SETFONT, st.font, FALSE);
    }
    return true;
}

// The push button the template makes the default one.
WORD TemplateDefault(HWND hDlg) {
    for (Window* c : Controls(hDlg))
        if (DlgCode(c->hwnd) & DLGC_DEFPUSHBUTTON) return c->id;
    return 0;
}

}  // namespace

HWND CreateFromTemplate(HINSTANCE hinst, const DialogTemplate& t, HWND owner, DLGPROC proc, DialogState init) {
    if (!DialogClass()) return 0;
    init.proc = proc;
    if (t.style & DS_SETFONT) init.font = MakeDialogFont(t.face, t.pointSize, init.cxChar, init.cyChar);
    // MakeDialogFont leaves the units alone when it fails, so units still at 0 here fall back to
    // the system ones.
    if (!init.cxChar || !init.cyChar) SystemBaseUnits(init.cxChar, init.cyChar);

    // WS_VISIBLE is held back so that the dialog is not seen while its controls are being made.
    DWORD style = (t.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    DWORD exStyle = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    Rect r = DialogRect(t, owner, style, exStyle, init.cxChar, init.cyChar);
    const char* cls = t.className.empty() ? kDialogClass : t.className.c_str();
    HFONT font = init.font;
    HWND hDlg = CreateWindowEx(exStyle, cls, t.caption.c_str(), style, static_cast<INT16>(r.left),
                               static_cast<INT16>(r.top), static_cast<INT16>(r.Width()),
                               static_cast<INT16>(r.Height()), owner, 0, hinst, nullptr);
    if (!hDlg) {
        // No state owns the font yet, so it is deleted here; after NewState it goes with the
        // state.
        if (font) DeleteObject(font);
        return 0;
    }
    DialogState& st = NewState(hDlg, std::move(init));
    if (st.font) SendMessage(hDlg, WM_SETFONT, st.font, FALSE);
    // WM_SETFONT runs the dialog's procedure, which may destroy the window, so the state is looked
    // up again.
    DialogState* s = StateOf(hDlg);
    if (!s || !MakeControls(hDlg, hinst, t, *s)) {
        DestroyWindow(hDlg);
        return 0;
    }
    if ((s = StateOf(hDlg))) s->defId = TemplateDefault(hDlg);

    HWND first = NextTabStop(hDlg, 0, false);
    // A nonzero answer asks for the focus to be set to the first tab stop; 0 means the procedure
    // has placed it itself.
    LRESULT focus = SendMessage(hDlg, WM_INITDIALOG, first, 0);
    if (!StateOf(hDlg)) return 0;
    if (focus && first && Find(first)) FocusControl(hDlg, first, true);
    return Find(hDlg) ? hDlg : 0;
}

}  // namespace w16::user::dlg

using namespace w16;
using namespace w16::user;
using namespace w16::user::dlg;

INT16 WINAPI DialogBox(HINSTANCE hinst, LPCSTR lpszDlgTemp, HWND hwndOwner, DLGPROC dlgprc) {
    if (ShouldFail("DialogBox") || !Desktop()) return -1;
    const W16RESOURCE* res = FindModuleResource(hinst, lpszDlgTemp, RT_DIALOG);
    if (!res) return -1;
    std::optional<DialogTemplate> read = ReadDialogTemplate(res->lpData, res->cbData);
    if (!read) return -1;
    const DialogTemplate& t = *read;
    Window* o = Find(hwndOwner);
    // The owner is raised to its top-level window, the one RunModal keeps disabled.
    HWND owner = o ? TopLevelOf(o)->hwnd : 0;
    DialogState init;
    init.templateName = ClassKey(lpszDlgTemp);
    HWND hDlg = CreateFromTemplate(hinst, t, owner, dlgprc, std::move(init));
    if (!hDlg) return -1;
    // The template's own WS_VISIBLE, which the created window did not get, decides whether the
    // loop shows the dialog at once.
    return RunModal(hDlg, owner, MSGF_DIALOGBOX, (t.style & WS_VISIBLE) != 0);
}

// Only records the end and the result; the window stays until the modal loop destroys it, so a
// dialog procedure can call this and still return normally.
void WINAPI EndDialog(HWND hwndDlg, INT16 nResult) {
    if (DialogState* st = StateOf(hwndDlg)) {
        st->ended = true;
        st->result = nResult;
    }
}
