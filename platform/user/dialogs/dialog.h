// dialog.h - the dialog manager's internal model: what USER keeps for each
// dialog window beside its window, how dialogs are made from templates,
// the modal loop and the dialog keys. Nothing here is visible to modules.
#pragma once

#include "kernel/core.h"
#include "user/classes.h"
#include "user/dialogs/template.h"
#include "user/queue.h"
#include "user/window.h"

#include <string>

namespace w16::user::dlg {

// The standard dialog class: CS_SAVEBITS, DLGWINDOWEXTRA bytes, the button
// face behind the controls, DefDlgProc as its procedure.
constexpr const char* kDialogClass = "#32770";

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = 0;        // the DS_SETFONT font, deleted with the dialog
    int cxChar = 0;        // the font's average width and height: the base units
    int cyChar = 0;
    WORD defId = 0;        // DM_SETDEFID; 0 until a push button is the default
    HWND lastFocus = 0;    // the control that last had the focus
    bool ended = false;
    INT16 result = 0;
    std::string templateName;  // "#2001" or the name, for the driver
    std::string messageText;   // a message box's text
    LPCSTR messageIcon = nullptr;  // the stock icon of a message box
    bool messageBox = false;
};

DialogState* StateOf(HWND hwnd);  // null when hwnd is not a dialog
DialogState& NewState(HWND hwnd, DialogState init);
// With the dialog's last message (WM_NCDESTROY): its state and font go.
void ForgetState(HWND hwnd);
void ResetDialogs();
WndClass* DialogClass();

// Makes the dialog window and its controls and sends WM_INITDIALOG. The
// window stays hidden (the modal loop shows it). 0 when the dialog or a
// control cannot be made.
HWND CreateFromTemplate(HINSTANCE hinst, const DialogTemplate& t, HWND owner, DLGPROC proc, DialogState init);
// Runs the modal loop until EndDialog or WM_QUIT, with the owner disabled
// while it runs; destroys the dialog and returns its result. `filterCode`
// is what the message-filter hook is told (MSGF_DIALOGBOX, MSGF_MESSAGEBOX).
// A dialog not shown at once is shown when the loop first finds the queue
// empty.
INT16 RunModal(HWND hDlg, HWND owner, INT16 filterCode, bool showNow);

// The controls of a dialog in template order.
std::vector<Window*> Controls(HWND hDlg);
UINT DlgCode(HWND ctl, const MSG* msg = nullptr);
inline bool IsPushButton(UINT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }
// The push button of the dialog that has the focus, 0 when the focus is elsewhere.
HWND FocusedPushButton(HWND hDlg);
// Moves the focus to a control the way the dialog keys do: an edit field
// reached this way has its text selected.
void FocusControl(HWND hDlg, HWND ctl, bool selectText);
// The default frame follows the focus among push buttons and returns to
// the default button when the focus leaves them.
void UpdateDefaultFrame(HWND hDlg);
HWND NextTabStop(HWND hDlg, HWND from, bool previous);
HWND NextInGroup(HWND hDlg, HWND from, bool previous);
// The dialog keys: Tab, the arrows, Enter, Escape, mnemonics. True when
// the message was used up.
bool DialogKeys(HWND hDlg, const MSG& msg);

}  // namespace w16::user::dlg
