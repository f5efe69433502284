// Drawing under an open dialog: a window whose timer moves a sprite across
// the part a dialog covers, reading its background back as the save-under
// move does, and writes text beside it. When the dialog closes the screen
// must equal, pixel for pixel, a run of the same task in which no dialog
// was opened: what the window drew under the dialog wins over what was
// saved when the dialog opened.
#include "dialog_testmod.h"

namespace dlgtest {
namespace {

constexpr UINT kOpenDialog = WM_USER + 7;
constexpr int kSpriteW = 24, kSpriteH = 12, kStep = 7;

struct Sprite {
    HDC hdcBack = 0;     // what lies under the sprite
    HBITMAP hbmBack = 0, hbmOld = 0;
    int x = -1, y = 60;  // -1: not drawn yet
    int ticks = 0;
};

Sprite g_sprite;

// One tick: the old place gets its background back with a trail dot, the
// new place's background is read from the window, the sprite is drawn.
void MoveSpriteOneStep(HWND hwnd) {
    Sprite& s = g_sprite;
    HDC hdc = GetDC(hwnd);
    if (s.x >= 0) {
        BitBlt(hdc, static_cast<INT16>(s.x), static_cast<INT16>(s.y), kSpriteW, kSpriteH, s.hdcBack, 0, 0, SRCCOPY);
        SetPixel(hdc, static_cast<INT16>(s.x + 3), static_cast<INT16>(s.y + kSpriteH - 1 - s.ticks % 5),
                 RGB(255, 255, 0));
    }
    s.x = (s.x < 0 ? 0 : s.x + kStep) % 600;
    s.ticks++;
    BitBlt(s.hdcBack, 0, 0, kSpriteW, kSpriteH, hdc, static_cast<INT16>(s.x), static_cast<INT16>(s.y), SRCCOPY);
    for (int i = 0; i < 4; ++i) {
        RECT rc{static_cast<INT16>(s.x + i * 6), static_cast<INT16>(s.y), static_cast<INT16>(s.x + i * 6 + 6),
                static_cast<INT16>(s.y + kSpriteH)};
        HBRUSH br = CreateSolidBrush(RGB(40 * i + 60, 200 - 30 * i, (s.ticks * 37) & 0xFF));
        FillRect(hdc, &rc, br);
        DeleteObject(br);
    }
    // Text too: the tick count, beside the sprite's path.
    char text[16];
    int n = wsprintf(text, "%d", s.ticks);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetBkColor(hdc, RGB(0, 0, 128));
    TextOut(hdc, static_cast<INT16>(s.x), static_cast<INT16>(s.y + kSpriteH + 2), text, static_cast<INT16>(n));
    ReleaseDC(hwnd, hdc);
}

std::uint32_t DesktopPixel(int x, int y) { return ((x / 8 + y / 8) % 2) ? 0x3060A0u : 0xA06030u; }

class DrawingUnderDialog : public DialogTest, public testing::WithParamInterface<bool> {
protected:
    int cx = 0, cy = 0;  // where the covered pixel is read

    // The task: a full-screen window (erased black, or not erased at all so
    // the desktop picture stays), its timer moving the sprite; kOpenDialog
    // runs a dialog owned by it.
    std::vector<std::uint32_t> Run(bool cleared, bool withDialog, std::uint32_t* coveredRead = nullptr,
                                   std::uint32_t* dialogFace = nullptr) {
        SetUp();
        g_sprite = Sprite{};
        HWND window = 0;
        usertest::g_handler = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
            if (msg == WM_TIMER) {
                MoveSpriteOneStep(h);
                return r = 0, true;
            }
            if (msg == WM_ERASEBKGND && !cleared) return r = 1, true;
            if (msg == kOpenDialog) {
                DialogBox(static_cast<HINSTANCE>(GetWindowWord(h, GWW_HINSTANCE)), MAKEINTRESOURCE(kInner), h,
                          RecordingDlgProc);
                return r = 0, true;
            }
            return false;
        };
        w16::driver::Options o = DialogOptions();
        o.desktop.resize(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) o.desktop[static_cast<std::size_t>(y) * 640 + x] = DesktopPixel(x, y);
        StartTask(
            [&](HINSTANCE) {
                window = usertest::Popup(cleared ? "Saver" : "Plain", 0, 0, 640, 480, WS_VISIBLE);
                HDC screen = GetDC(window);
                g_sprite.hdcBack = CreateCompatibleDC(screen);
                g_sprite.hbmBack = CreateCompatibleBitmap(screen, kSpriteW, kSpriteH);
                g_sprite.hbmOld = static_cast<HBITMAP>(SelectObject(g_sprite.hdcBack, g_sprite.hbmBack));
                ReleaseDC(window, screen);
                SetTimer(window, 1, 55, nullptr);
                MSG m;
                while (GetMessage(&m, 0, 0, 0)) {
                    TranslateMessage(&m);
                    DispatchMessage(&m);
                }
                KillTimer(window, 1);
                SelectObject(g_sprite.hdcBack, g_sprite.hbmOld);
                DeleteObject(g_sprite.hbmBack);
                DeleteDC(g_sprite.hdcBack);
                usertest::g_handler = nullptr;
                DestroyWindow(window);
            },
            o);
        session->Advance(550);
        if (withDialog) {
            session->Post(window, kOpenDialog, 0, 0);
            HWND dlg = Dialog(kInner);
            EXPECT_TRUE(dlg);
            session->Advance(3300);  // the sprite crosses under the dialog
            if (coveredRead && dlg) {
                w16::sys::WindowInfo info;
                w16::sys::GetWindowInfo(dlg, info);
                cx = info.rect.left + 30, cy = info.rect.top + 30;
                *dialogFace = session->Pixel(cx, cy);
                session->Call([&] {
                    HDC hdc = GetDC(window);
                    COLORREF c = GetPixel(hdc, static_cast<INT16>(cx), static_cast<INT16>(cy));
                    *coveredRead = (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
                    ReleaseDC(window, hdc);
                });
            }
            session->Key(VK_ESCAPE);
            EXPECT_FALSE(Dialog(kInner));
        } else {
            session->Advance(3300);
        }
        session->Advance(550);
        std::vector<std::uint32_t> screen = session->Screen();
        session->Call([] { PostQuitMessage(0); });
        TearDown();
        return screen;
    }
};

TEST_P(DrawingUnderDialog, TheScreenAfterTheDialogEqualsWhatTheWindowDrew) {
    const bool cleared = GetParam();
    std::vector<std::uint32_t> without = Run(cleared, false);
    std::uint32_t read = 0, face = 0;
    std::vector<std::uint32_t> with = Run(cleared, true, &read, &face);
    ASSERT_EQ(with.size(), without.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < with.size(); ++i) differ += with[i] != without[i];
    EXPECT_EQ(differ, 0u) << "pixels that differ from the run without a dialog";
    EXPECT_NE(read, face) << "a covered pixel reads as the window's, not the dialog's";
    EXPECT_EQ(read, cleared ? 0u : DesktopPixel(cx, cy)) << "the window's own picture there";
}

INSTANTIATE_TEST_SUITE_P(ClearedAndNot, DrawingUnderDialog, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Cleared" : "NotCleared"; });

}  // namespace
}  // namespace dlgtest
