// dialog_testmod.h - the dialog manager's test task: the templates of
// data/dlgtest.rc with the platform's controls, and a dialog procedure that
// records every message and can be given answers of its own.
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

// The commands a dialog got: clicks and the dialog keys' commands
// (BN_CLICKED), not the edit fields' notifications.
inline std::vector<WPARAM> Commands(HWND hDlg = 0) {
    std::vector<WPARAM> out;
    for (const Msg& m : DlgOf(WM_COMMAND, hDlg))
        if (HIWORD(m.lParam) == BN_CLICKED) out.push_back(m.wParam);
    return out;
}

// ------------------------------------------------------------- the fixture
class DialogTest : public usertest::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        g_dlgLog.clear();
        g_dlgHandler = nullptr;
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

    // Runs `body` in WinMain; the task quits when `body` returns.
    void StartTask(std::function<void(HINSTANCE)> body, w16::driver::Options o = DialogOptions()) {
        Start(
            [body](HINSTANCE hinst) {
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
