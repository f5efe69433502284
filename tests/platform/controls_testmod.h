// controls_testmod.h - the controls' test task: the USER test task with a
// grey "Face" window class and the dialog font, and helpers that lay
// controls out in dialog units of that font as the dialog manager would.
#pragma once

#include "user_testmod.h"

#include <filesystem>
#include <string>

namespace controltest {

using namespace usertest;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kFace = 0xC0C0C0;   // COLOR_BTNFACE
constexpr std::uint32_t kShadow = 0x808080; // COLOR_BTNSHADOW
constexpr std::uint32_t kGrey = 0x808080;   // COLOR_GRAYTEXT
constexpr std::uint32_t kNavy = 0x000080;   // COLOR_HIGHLIGHT

inline HFONT g_font = 0;
inline int g_baseX = 6, g_baseY = 13;  // dialog base units of g_font

// Registers "Face" (the button face colour, as a dialog's client area) and
// makes the 8-point "MS Sans Serif" that dialogs ask for.
inline void SetUpFace(HINSTANCE hinst) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = hinst;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "Face";
    RegisterClass(&wc);
    g_font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                        "MS Sans Serif");
    HDC hdc = GetDC(0);
    HGDIOBJ old = SelectObject(hdc, g_font);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(0, hdc);
    g_baseX = tm.tmAveCharWidth;
    g_baseY = tm.tmHeight;
}

inline int DluX(int x) { return x * g_baseX / 4; }
inline int DluY(int y) { return y * g_baseY / 8; }

// A child control at a place and size in pixels, with the dialog font.
inline HWND Control(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h) {
    HWND c = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, static_cast<INT16>(x), static_cast<INT16>(y),
                          static_cast<INT16>(w), static_cast<INT16>(h), parent, static_cast<HMENU>(id), g_hinst,
                          nullptr);
    if (c) SendMessage(c, WM_SETFONT, g_font, 0);
    return c;
}

// The same in dialog units.
inline HWND DluControl(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y, int w,
                       int h) {
    return Control(parent, cls, text, style, id, DluX(x), DluY(y), DluX(w), DluY(h));
}

// A grey top-level window; the font goes when the last window has gone.
inline HWND FaceWindow(int x, int y, int w, int h) {
    return Popup("Face", x, y, w, h, WS_VISIBLE | WS_BORDER);
}

// WM_COMMAND notifications the parent got, in order: (id, code).
struct Note {
    WORD id;
    WORD code;
    HWND from;
};
inline std::vector<Note> Notes(HWND parent = 0) {
    std::vector<Note> out;
    for (const Msg& m : g_log)
        if (m.msg == WM_COMMAND && (!parent || m.hwnd == parent))
            out.push_back({static_cast<WORD>(m.wParam), HIWORD(m.lParam), static_cast<HWND>(LOWORD(m.lParam))});
    return out;
}
inline int Count(WORD code, HWND from = 0) {
    int n = 0;
    for (const Note& n2 : Notes())
        if (n2.code == code && (!from || n2.from == from)) ++n;
    return n;
}

// The fixture: the font is freed before the driver counts what is left.
class ControlsTest : public UserTest {
protected:
    void TearDown() override {
        if (session && g_font) session->Call([] { DeleteObject(g_font); });
        g_font = 0;
        UserTest::TearDown();
    }
    static w16::driver::Options Big() {
        w16::driver::Options o = Options();
        o.screenWidth = 480;
        o.screenHeight = 360;
        o.cursor = {470, 350};
        return o;
    }
    // Client pixels of a control, row by row.
    std::vector<std::uint32_t> Pixels(HWND control) const {
        w16::sys::WindowInfo i;
        std::vector<std::uint32_t> out;
        if (!w16::sys::GetWindowInfo(control, i)) return out;
        for (int y = i.rect.top; y < i.rect.bottom; ++y)
            for (int x = i.rect.left; x < i.rect.right; ++x) out.push_back(session->Pixel(x, y));
        return out;
    }
    RECT RectOf(HWND control) const {
        w16::sys::WindowInfo i;
        w16::sys::GetWindowInfo(control, i);
        return i.rect;
    }
    // A pixel of a control, in its window coordinates.
    std::uint32_t At(HWND control, int x, int y) const {
        RECT r = RectOf(control);
        return session->Pixel(r.left + x, r.top + y);
    }
    void Shot(const std::string& name) const { session->SavePng(usertest::ScreenshotPath(name + ".png")); }
};

}  // namespace controltest
