// msgbox.cpp - MessageBox: a modal dialog of the platform in the classic
// layout. The icon at the left, the text wrapped to its right ("\n" kept),
// one OK button centred at the bottom; the box centred on the screen and
// as small as its text allows, never larger than the screen.
#include "user/dialogs/dialog.h"
#include "user/dialogs/font.h"
#include "user/dialogs/measure.h"

#include <algorithm>
#include <cstring>

namespace w16::user::dlg {

namespace {

// Shows a message by building a dialog template in memory and running it like any other dialog.
// MessageBox first makes a font to learn its base units, Layout measures the text with it in
// pixels and turns the result into dialog units, and CreateFromTemplate makes the window. The
// DialogState filled on the way carries the icon to MessageBoxProc. RunModal then holds the caller
// until the dialog has ended, and destroys the window.
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kIconStatic = WS_CHILD | WS_VISIBLE | 0x3;               // SS_ICON
constexpr DWORD kTextStatic = WS_CHILD | WS_VISIBLE | WS_GROUP | 0x80;   // SS_LEFT, SS_NOPREFIX
constexpr DWORD kOkButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON;
constexpr WORD kIconId = 0xFFF0;
constexpr WORD kTextId = 0xFFFF;

// Sizes in pixels of the classic layout.
constexpr int kMargin = 12;
constexpr int kIconGap = 16;
constexpr int kIcon = 32;
constexpr int kButtonW = 64, kButtonH = 23, kButtonGap = 12;

// Layout and the DialogState both ask here, so space is left for an icon exactly when one is to be
// loaded. Null for the other icon styles: the text then starts at the margin.
LPCSTR IconFor(UINT style) {
    switch (style & 0x00F0) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    default: return nullptr;
    }
}

// Four units across make one cxChar, rounded up so that a control is not narrower than asked: 64
// pixels at cxChar 7 give (256 + 6) / 7 = 37 units. cxChar must not be 0.
int ToUnitsX(int px, int cxChar) { return (px * 4 + cxChar - 1) / cxChar; }
int ToUnitsY(int px, int cyChar) { return (px * 8 + cyChar - 1) / cyChar; }

DialogItemTemplate Item(const char* cls, WORD id, DWORD style, int x, int y, int cx, int cy, const DialogState& st,
                  std::string text) {
    DialogItemTemplate it;
    it.className = cls;
    it.id = id;
    it.style = style;
    it.x = static_cast<INT16>(ToUnitsX(x, st.cxChar));
    it.y = static_cast<INT16>(ToUnitsY(y, st.cyChar));
    it.cx = static_cast<INT16>(ToUnitsX(cx, st.cxChar));
    it.cy = static_cast<INT16>(ToUnitsY(cy, st.cyChar));
    it.text.text = std::move(text);
    return it;
}

DialogTemplate Layout(const std::string& text, const std::string& caption, UINT style, const DialogState& st) {
    bool icon = IconFor(style) != nullptr;
    Rect in = Insets(WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME);
    const int maxClient = std::max(kButtonW + 2 * kMargin, ScreenWidth() - in.left - in.right);
    const int textLeft = kMargin + (icon ? kIcon + kIconGap : 0);
    // Wrap at about three quarters of the screen, as a reader's eye wants.
    const int wrapWidth = std::max(kButtonW, std::min(ScreenWidth() * 3 / 4, maxClient) - textLeft - kMargin);
    SIZE ts = MeasureText(st.font, text, wrapWidth);
    int clientW = std::max({textLeft + ts.cx + kMargin, kButtonW + 2 * kMargin,
                            static_cast<int>(MeasureText(st.font, caption, 0x7FFF).cx) + 2 * kMargin});
    clientW = std::min(clientW, maxClient);
    int bodyH = std::max(static_cast<int>(ts.cy), icon ? kIcon : 0);
    int maxClientH = std::max(kButtonH + 2 * kMargin, ScreenHeight() - in.top - in.bottom);
    // With an icon and a text 13 pixels high: 12 + 32 + 12 + 23 + 12 = 91. The text then starts at
    // 12 + (32 - 13) / 2 = 21, level with the icon's middle.
    int clientH = std::min(kMargin + bodyH + kButtonGap + kButtonH + kMargin, maxClientH);
    // When the screen caps clientH, the text gives up height, so that it ends above the button.
    int textH = std::max(0, clientH - 2 * kMargin - kButtonGap - kButtonH);
    int textY = kMargin + (icon && ts.cy < kIcon ? (kIcon - ts.cy) / 2 : 0);

    DialogTemplate t;
    t.style = kBoxStyle;
    // Rounded up to whole units, but never past the screen.
    t.cx = static_cast<INT16>(std::min(ToUnitsX(clientW, st.cxChar), maxClient * 4 / st.cxChar));
    t.cy = static_cast<INT16>(std::min(ToUnitsY(clientH, st.cyChar), maxClientH * 8 / st.cyChar));
    t.caption = caption;
    // The text stays empty; MessageBoxProc sets the picture.
    if (icon) t.items.push_back(Item("STATIC", kIconId, kIconStatic, kMargin, kMargin, kIcon, kIcon, st, ""));
    t.items.push_back(Item("STATIC", kTextId, kTextStatic, textLeft, textY, std::min(static_cast<int>(ts.cx), clientW - textLeft),
                           std::min(static_cast<int>(ts.cy), textH), st, text));
    t.items.push_back(Item("BUTTON", IDOK, kOkButton, (clientW - kButtonW) / 2, clientH - kMargin - kButtonH,
                           kButtonW, kButtonH, st, "OK"));
    return t;
}

void CentreOnScreen(HWND hDlg) {
    RECT rc;
    GetWindowRect(hDlg, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // A box wider or higher than the screen is put at 0, which keeps its top left corner in view.
    MoveWindow(hDlg, static_cast<INT16>(std::max(0, (ScreenWidth() - w) / 2)),
               static_cast<INT16>(std::max(0, (ScreenHeight() - h) / 2)), static_cast<INT16>(w),
               static_cast<INT16>(h), FALSE);
}

BOOL CALLBACK MessageBoxProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        CentreOnScreen(hDlg);
        if (DialogState* st = StateOf(hDlg); st && st->messageIcon)
            SendDlgItemMessage(hDlg, static_cast<INT16>(kIconId), STM_SETICON, LoadIcon(0, st->messageIcon), 0);
        // TRUE lets the dialog manager set the first focus.
        return TRUE;
    }
    case WM_COMMAND:
        // OK, Enter, Escape and Close all answer OK.
        if (wParam == IDOK || wParam == IDCANCEL) EndDialog(hDlg, IDOK);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

}  // namespace w16::user::dlg

using namespace w16;
using namespace w16::user;
using namespace w16::user::dlg;

INT16 WINAPI MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle) {
    if (ShouldFail("MessageBox") || !Desktop()) return 0;
    DialogState init;
    init.messageBox = true;
    init.messageText = lpszText ? lpszText : "";
    init.messageIcon = IconFor(fuStyle);
    init.font = MakeDialogFont(kMessageFace, kMessagePoints, init.cxChar, init.cyChar);
    // Layout divides by both units, so a zero left by MakeDialogFont must be replaced first.
    if (!init.cxChar || !init.cyChar) SystemBaseUnits(init.cxChar, init.cyChar);
    DialogTemplate t = Layout(init.messageText, lpszTitle ? lpszTitle : "Error", fuStyle, init);
    // The handle is cleared before init moves on: ForgetState deletes the font a state holds, and
    // this one is deleted here.
    HFONT font = init.font;
    init.font = 0;  // made again by the template's DS_SETFONT
    if (font) DeleteObject(font);
    // The face and size must be those measured above, or the text would wrap differently in the
    // box.
    t.face = kMessageFace;
    t.pointSize = kMessagePoints;
    Window* o = Find(hwndParent);
    // RunModal disables the owner, so for a child its whole top-level window is taken.
    HWND owner = o ? TopLevelOf(o)->hwnd : 0;
    HWND hDlg = CreateFromTemplate(0, t, owner, MessageBoxProc, std::move(init));
    if (!hDlg) return 0;
    RunModal(hDlg, owner, MSGF_MESSAGEBOX, true);
    return IDOK;
}
