// Configure mode's owner: with "/c" the window that is active when WinMain
// starts owns the configuration dialog and is disabled while it is up;
// with "/c 7" the dialog has no owner. The module runs in this process
// behind a start-up that first makes a window of its own and activates it.
#include "host/host.h"
#include "host/saver_session.h"

#include <gtest/gtest.h>

extern "C" const W16MODULEDEF Win16ModuleDefinition;

namespace {

HWND hwndBefore;

LRESULT CALLBACK BeforeWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

INT16 PASCAL WinMainWithActiveWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                                     INT16 nCmdShow)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = BeforeWndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "ActiveBefore";
    RegisterClass(&wc);
    hwndBefore = CreateWindow("ActiveBefore", "Desktop settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                              300, 200, 0, 0, hInstance, NULL);
    SetActiveWindow(hwndBefore);
    INT16 nResult = WinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    DestroyWindow(hwndBefore);
    UnregisterClass("ActiveBefore", hInstance);
    return nResult;
}

TEST(ConfigureOwner, SlashCTakesTheActiveWindowAndNothingElseDoes)
{
    static W16MODULEDEF def;
    def = Win16ModuleDefinition;
    def.lpfnEntry = (FARPROC)&WinMainWithActiveWindow;
    struct Case {
        const char* commandLine;
        bool owned;
    };
    for (const Case& k : {Case{"/c", true}, Case{"/c 7", false}}) {
        SCOPED_TRACE(k.commandLine);
        w16::driver::Options options;
        options.moduleDef = &def;
        options.modulePath = "zorbel.scr";
        options.commandLine = k.commandLine;
        w16::driver::Session s(options);
        s.Start();
        auto dlg = s.FindDialog(DLG_SCREEN_SAVER_CONFIGURE);
        ASSERT_TRUE(dlg);
        HWND owner = 0xFFFF;
        for (const auto& w : s.TopLevelWindows())
            if (w.hwnd == dlg->hwnd)
                owner = w.owner;
        EXPECT_EQ(owner, k.owned ? hwndBefore : 0);
        EXPECT_EQ(s.Enabled(hwndBefore), !k.owned);
        s.Key(VK_ESCAPE);
        EXPECT_EQ(s.Join(), 1);
    }
}

}  // namespace
