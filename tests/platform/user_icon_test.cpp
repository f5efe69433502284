// Icons and the pieces of a message that a procedure may ask for.
#include "user_testmod.h"

#include "gdi/device.h"

#include <algorithm>
#include <cstring>

namespace usertest {
namespace {

// A 4-bit icon image of size n by n, every pixel colour 9 (bright red),
// no pixel masked.
std::vector<BYTE> IconImage(int n) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = n;
    h.biHeight = 2 * n;
    h.biPlanes = 1;
    h.biBitCount = 4;
    std::vector<BYTE> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    for (int i = 0; i < 16; ++i) {
        BYTE q[4] = {0, 0, static_cast<BYTE>(i == 9 ? 255 : 0), 0};
        out.insert(out.end(), q, q + 4);
    }
    std::size_t xorStride = static_cast<std::size_t>((n * 4 + 31) / 32 * 4);
    std::size_t andStride = static_cast<std::size_t>((n + 31) / 32 * 4);
    out.insert(out.end(), xorStride * n, 0x99);
    out.insert(out.end(), andStride * n, 0x00);
    return out;
}

const std::vector<BYTE> kSmall = IconImage(16);
const std::vector<BYTE> kLarge = IconImage(32);

std::vector<BYTE> Group() {
    std::vector<BYTE> g = {0, 0, 1, 0, 2, 0};
    auto entry = [&](int n, const std::vector<BYTE>& image, WORD id) {
        auto size = static_cast<DWORD>(image.size());
        BYTE e[14] = {static_cast<BYTE>(n), static_cast<BYTE>(n), 16, 0, 1, 0, 4, 0,
                      static_cast<BYTE>(size), static_cast<BYTE>(size >> 8), 0, 0,
                      static_cast<BYTE>(id), static_cast<BYTE>(id >> 8)};
        g.insert(g.end(), e, e + 14);
    };
    entry(16, kSmall, 1);
    entry(32, kLarge, 2);
    return g;
}

const std::vector<BYTE> kGroup = Group();

const W16RESOURCE kResources[] = {
    {RT_GROUP_ICON, MAKEINTRESOURCE(100), W16_RF_MOVEABLE, kGroup.data(), static_cast<DWORD>(kGroup.size())},
    {RT_ICON, MAKEINTRESOURCE(1), W16_RF_MOVEABLE, kSmall.data(), static_cast<DWORD>(kSmall.size())},
    {RT_ICON, MAKEINTRESOURCE(2), W16_RF_MOVEABLE, kLarge.data(), static_cast<DWORD>(kLarge.size())},
};

const W16MODULEDEF kIconModule = {
    "ICONMOD", "USER test task with an icon", 0, 0x0302, 0x030A, {0x1D50}, {0x0C51}, 4000, 5000,
    nullptr, 0, kResources, 3, reinterpret_cast<FARPROC>(TestWinMain)};

TEST_F(UserTest, LoadIconTakesTheBestImageOfTheGroupOnce) {
    HICON icon = 0, again = 0, missing = 1, stock = 0;
    w16::driver::Options o = Options();
    o.moduleDef = &kIconModule;
    Start(
        [&](HINSTANCE hinst) {
            icon = LoadIcon(hinst, MAKEINTRESOURCE(100));
            again = LoadIcon(hinst, MAKEINTRESOURCE(100));
            missing = LoadIcon(hinst, MAKEINTRESOURCE(101));
            stock = LoadIcon(0, IDI_APPLICATION);
            WNDCLASS wc{};
            wc.lpfnWndProc = RecordingProc;
            wc.hInstance = hinst;
            wc.hIcon = icon;
            wc.lpszClassName = "WithIcon";
            RegisterClass(&wc);
            Popup("WithIcon", 0, 0, 10, 10);
        },
        o);
    ASSERT_NE(icon, 0);
    EXPECT_EQ(again, icon);
    EXPECT_EQ(missing, 0);
    EXPECT_NE(stock, 0);
    w16::gdi::IconImage image;
    ASSERT_TRUE(w16::gdi::DecodeIcon(icon, image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.argb[0], 0xFFFF0000u);
    EXPECT_EQ(w16::sys::TaskIcon(), icon);
}

// A library's icons and cursors go when the library is unloaded: the About
// library is loaded and freed on each press, and must not leave one icon
// behind per press.
TEST_F(UserTest, IconsOfAModuleGoWithTheModule) {
    Start([](HINSTANCE) { Popup("Test", 0, 0, 10, 10); });
    HICON icon = 0, again = 0;
    session->Call([&] {
        HINSTANCE lib = w16::RegisterModuleDef(&kIconModule, "/nowhere/iconmod.dll");
        ASSERT_GT(lib, 32);
        icon = LoadIcon(lib, MAKEINTRESOURCE(100));
        w16::ReleaseModule(lib);
        HINSTANCE next = w16::RegisterModuleDef(&kIconModule, "/nowhere/iconmod.dll");
        again = LoadIcon(next, MAKEINTRESOURCE(100));
        w16::ReleaseModule(next);
    });
    ASSERT_NE(icon, 0);
    w16::gdi::IconImage image;
    EXPECT_FALSE(w16::gdi::DecodeIcon(icon, image));
    EXPECT_FALSE(w16::gdi::DecodeIcon(again, image));
    EXPECT_NE(again, 0);
    EXPECT_TRUE(w16::gdi::DecodeIcon(LoadIcon(0, IDI_APPLICATION), image));  // stock icons stay
}

TEST_F(UserTest, MessagePosAndTimeAreThoseOfTheMessageTaken) {
    HWND hwnd = 0;
    std::vector<std::pair<DWORD, LONG>> seen;  // (pos, time) per WM_USER and WM_TIMER
    g_handler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
        if (msg == WM_USER || msg == WM_TIMER) seen.push_back({GetMessagePos(), GetMessageTime()});
        return false;
    };
    w16::driver::Options o = Options();
    o.startTicks = 1000;
    Start([&](HINSTANCE) { hwnd = Popup("Test", 0, 0, 10, 10); }, o);
    session->Call([&] {
        SetCursorPos(5, 6);
        PostMessage(hwnd, WM_USER, 0, 0);
        SetCursorPos(7, 8);  // the posted message keeps where the cursor was
        SetTimer(hwnd, 1, 55, nullptr);
    });
    session->Advance(55);  // a timer message is made when it is taken
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, static_cast<DWORD>(MAKELONG(5, 6)));
    EXPECT_EQ(seen[0].second, 1000);
    EXPECT_EQ(seen[1].first, static_cast<DWORD>(MAKELONG(7, 8)));
    EXPECT_EQ(seen[1].second, 1055);
    session->Call([&] { KillTimer(hwnd, 1); });
}

TEST_F(UserTest, StockIconsAreTheClassicPictures) {
    // LoadIcon with no instance gives the system's pictures: 32 by 32, in
    // the 16 standard colours, transparent round their shape, the same
    // handle every time.
    const std::uint32_t kStandard[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    struct Case {
        LPCSTR id;
        int x, y;
        std::uint32_t colour;  // a pixel that tells the picture
    } cases[] = {
        {IDI_HAND, 15, 15, 0xFFFFFF},         // the white cross on red
        {IDI_HAND, 15, 5, 0xFF0000},
        {IDI_EXCLAMATION, 15, 12, 0x000000},  // the black mark on yellow
        {IDI_EXCLAMATION, 8, 24, 0xFFFF00},
        {IDI_ASTERISK, 15, 17, 0x0000FF},     // the blue "i" on white
        {IDI_QUESTION, 15, 24, 0x0000FF},     // the blue "?" on white
        {IDI_APPLICATION, 15, 5, 0x000080},   // a navy caption
    };
    std::vector<std::vector<std::uint32_t>> seen;
    for (const Case& c : cases) {
        HICON h = LoadIcon(0, c.id);
        ASSERT_NE(h, 0);
        EXPECT_EQ(LoadIcon(0, c.id), h);
        w16::gdi::IconImage image;
        ASSERT_TRUE(w16::gdi::DecodeIcon(h, image));
        ASSERT_EQ(image.width, 32);
        ASSERT_EQ(image.height, 32);
        EXPECT_EQ(image.argb[0], 0u);
        EXPECT_EQ(image.argb[32 * 32 - 1], 0u);
        EXPECT_EQ(image.argb[static_cast<std::size_t>(c.y) * 32 + c.x], 0xFF000000u | c.colour);
        for (std::uint32_t px : image.argb) {
            if (px == 0) continue;
            EXPECT_NE(std::find(std::begin(kStandard), std::end(kStandard), px & 0xFFFFFF), std::end(kStandard));
        }
        if (std::find(seen.begin(), seen.end(), image.argb) == seen.end()) seen.push_back(image.argb);
    }
    EXPECT_EQ(seen.size(), 5u);  // five different pictures
    EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(1)), 0);
}

}  // namespace
}  // namespace usertest
