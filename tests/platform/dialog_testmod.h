// dialog_testmod.h - the dialog manager's test task: the templates of
// data/dlgtest.rc, a dialog procedure that records every message and can
// be given answers of its own, and small stand-in controls (BUTTON, EDIT,
// STATIC registered by the task, so they take the place of the platform's)
// that speak the standard control messages the dialog manager relies on.
#pragma once

#include "user_testmod.h"

#include <map>

extern "C" const W16MODULEDEF Win16ModuleDefinition;

namespace dlgtest {

using usertest::Msg;

constexpr int kKeys = 100, kHidden = 101, kInner = 102, kNine = 103, kNoFocus = 104;

// A dialog procedure's own answer; return true to use `result` as what the
// procedure returns.
using DlgHandler = std::function<bool(HWND, UINT, WPARAM, LPARAM, BOOL& result)>;

inline std::vector<Msg> g_dlgLog;
inline DlgHandler g_dlgHandler;
inline std::vector<std::pair<HWND, LPARAM>> g_setSel;  // EM_SETSEL as the edit fields got it

// Records, then: WM_INITDIALOG answers TRUE, IDOK and IDCANCEL end the
// dialog with their id, every other command is handled.
inline BOOL CALLBACK RecordingDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_dlgLog.push_back({hDlg, msg, wParam, lParam});
    BOOL result = FALSE;
    if (g_dlgHandler && g_dlgHandler(hDlg, msg, wParam, lParam, result)) return result;
    switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) EndDialog(hDlg, static_cast<INT16>(wParam));
        return TRUE;
    default: return FALSE;
    }
}

inline std::vector<Msg> DlgOf(UINT msg, HWND hDlg = 0) {
    std::vector<Msg> out;
    for (const Msg& m : g_dlgLog)
        if (m.msg == msg && (!hDlg || m.hwnd == hDlg)) out.push_back(m);
    return out;
}

inline std::vector<WPARAM> Commands(HWND hDlg = 0) {
    std::vector<WPARAM> out;
    for (const Msg& m : DlgOf(WM_COMMAND, hDlg)) out.push_back(m.wParam);
    return out;
}

// ------------------------------------------------------- stand-in controls
inline void Notify(HWND ctl) {
    SendMessage(GetParent(ctl), WM_COMMAND, GetWindowWord(ctl, GWW_ID), MAKELPARAM(ctl, BN_CLICKED));
}

inline LRESULT CALLBACK StandInButton(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DWORD kind = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F;
    auto click = [&] {
        if (kind == BS_AUTOCHECKBOX) SetWindowWord(hwnd, 0, !GetWindowWord(hwnd, 0));
        Notify(hwnd);
    };
    switch (msg) {
    case WM_GETDLGCODE:
        if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    case BM_SETSTYLE: {
        DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0x0Fu) | (wParam & 0x0F)));
        return 0;
    }
    case BM_GETCHECK: return GetWindowWord(hwnd, 0);
    case BM_SETCHECK: SetWindowWord(hwnd, 0, static_cast<WORD>(wParam)); return 0;
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_LBUTTONUP: click(); return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE) click();
        return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

inline LRESULT CALLBACK StandInEdit(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_SETSEL: g_setSel.push_back({hwnd, lParam}); return 0;
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_CHAR: {
        char text[256];
        GetWindowText(hwnd, text, sizeof text);
        std::string s = text;
        s += static_cast<char>(wParam);
        SetWindowText(hwnd, s.c_str());
        return 0;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

inline LRESULT CALLBACK StandInStatic(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETDLGCODE) return DLGC_STATIC;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

inline void RegisterStandIns(HINSTANCE hinst) {
    WNDCLASS wc{};
    wc.hInstance = hinst;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.cbWndExtra = 2;
    wc.lpfnWndProc = StandInButton;
    wc.lpszClassName = "BUTTON";
    RegisterClass(&wc);
    wc.lpfnWndProc = StandInEdit;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "EDIT";
    RegisterClass(&wc);
    wc.lpfnWndProc = StandInStatic;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "STATIC";
    RegisterClass(&wc);
}

// ------------------------------------------------------------- the fixture
class DialogTest : public usertest::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_dlgLog.clear();
        g_dlgHandler = nullptr;
        g_setSel.clear();
    }
    void TearDown() override {
        g_dlgHandler = nullptr;
        UserTest::TearDown();
    }

    static w16::driver::Options DialogOptions() {
        w16::driver::Options o = Options();
        o.moduleDef = &Win16ModuleDefinition;
        o.screenWidth = 640;
        o.screenHeight = 480;
        o.cursor = {630, 470};
        return o;
    }

    // Runs `body` in WinMain with the stand-in controls registered; the
    // task quits when `body` returns.
    void StartTask(std::function<void(HINSTANCE)> body, w16::driver::Options o = DialogOptions()) {
        Start(
            [body](HINSTANCE hinst) {
                RegisterStandIns(hinst);
                body(hinst);
                PostQuitMessage(0);
            },
            o);
    }

    // A task that runs one dialog with no owner; its result lands in `result`.
    void RunDialog(int id, INT16& result) {
        StartTask([id, &result](HINSTANCE hinst) {
            result = DialogBox(hinst, MAKEINTRESOURCE(id), 0, RecordingDlgProc);
        });
    }

    HWND Dialog(int id) {
        auto d = session->FindDialog(static_cast<WORD>(id));
        return d ? d->hwnd : 0;
    }
};

}  // namespace dlgtest
