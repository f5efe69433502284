// system.cpp - USER's side towards the hosts: start and stop, the idle
// call, the system's requests to close, and what the hosts may inspect.
#include "user/system.h"
#include "user/classes.h"
#include "user/controls/controls.h"
#include "user/dialogs/dialog.h"
#include "user/help/viewer.h"
#include "user/menus/menu.h"
#include "user/paint.h"
#include "user/queue.h"
#include "user/window.h"

#include "kernel/core.h"

#include "gdi/device.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace w16::user {

namespace {

std::uint64_t& TopLevelCount() {
    static std::uint64_t count = 0;
    return count;
}

std::atomic<sys::Host*>& HostPtr() {
    static std::atomic<sys::Host*> host{nullptr};
    return host;
}

sys::WindowInfo Info(const Window* w) {
    sys::WindowInfo i;
    i.hwnd = w->hwnd;
    i.parent = IsChild(w) ? w->parent->hwnd : 0;
    i.owner = IsTopLevel(w) ? w->owner : 0;
    i.className = w->cls ? w->cls->name : std::string();
    i.text = w->text;
    i.style = w->style;
    i.exStyle = w->exStyle;
    i.rect = WindowRectScreen(w).ToRECT();
    i.visible = IsVisibleTree(w);
    i.enabled = !(w->style & WS_DISABLED);
    i.active = w->hwnd == ActiveWindow();
    i.id = w->id;
    return i;
}

}  // namespace

void TopLevelChanged(const Window* w) {
    ShownAreasChanged();
    if (!w || IsTopLevel(w)) ++TopLevelCount();
}

void IdleHost() {
    if (sys::Host* h = HostPtr().load()) {
        h->Idle();
        return;
    }
    // No host: only the clock can bring anything, and when no timer runs
    // nothing ever will, so the task is told to quit.
    std::uint64_t due = NextDue();
    if (due == UINT64_MAX) {
        PostQuitMessage(0);
        return;
    }
    switch (GetClockMode()) {
    case ClockMode::Virtual:
        SetClock(due);
        break;
    case ClockMode::Real:
        if (due > Now()) std::this_thread::sleep_for(std::chrono::milliseconds(due - Now()));
        break;
    case ClockMode::Stepped:
        // Nobody else steps the clock: it goes to the due time when the
        // wall clock gets there.
        if (due > WallNow()) std::this_thread::sleep_for(std::chrono::milliseconds(due - WallNow()));
        SetClock(due);
        break;
    }
}

void NotifyScreenChanged() {
    if (sys::Host* h = HostPtr().load()) h->ScreenChanged();
}

void ResetAll() {
    ResetDCs();
    ClearWindows();
    ResetClasses();
    ResetTimers();
    ResetHooks();
    ResetMenus();
    help::ResetHelpViewer();
    ResetQueue();
    ResetActivation();
    ResetInput();
    ResetCursors();
    dlg::ResetDialogs();
    controls::Reset();
    SetDesktopPicture(nullptr, 0, 0);
}

}  // namespace w16::user

namespace w16::sys {

using namespace w16::user;

void SetHost(Host* host) { HostPtr().store(host); }

Host* GetHost() { return HostPtr().load(); }

void StartUser(ScreenSetup setup) {
    ResetAll();
    int width = std::clamp(setup.width, 1, 32767);
    int height = std::clamp(setup.height, 1, 32767);
    if (setup.desktop.size() == static_cast<std::size_t>(width) * height) {
        // The screen takes the picture's pixels as they are, and USER keeps
        // the picture packed from it (filling the screen with the desktop
        // colour and then painting the picture over it took two passes and
        // a second full-size copy).
        gdi::CreateScreen(width, height, std::move(setup.desktop));
        SetDesktopPicture(gdi::Screen().px.data(), width, height);
        NotifyScreenChanged();
    } else {
        gdi::CreateScreen(width, height, gdi::ToPixel(GetSysColor(COLOR_BACKGROUND)));
    }
    MakeDesktop(width, height);
    controls::RegisterClasses();
    POINT c = setup.cursor;
    if (c.x == -1 && c.y == -1) c = {static_cast<INT16>(width / 2), static_cast<INT16>(height / 2)};
    SetPointer(c.x, c.y);
    SetCursor(ArrowCursor());
}

void StopUser() {
    ResetAll();
    gdi::DestroyScreen();
}

std::uint64_t NextTimerDue() { return NextDue(); }

std::uint64_t ShortestTimerInterval() { return ShortestInterval(); }

bool HasPendingWork() { return HasQueuedWork(); }

void RequestClose() {
    HWND target = ActiveWindow();
    if (!target && Desktop())
        for (Window* t : Desktop()->children)
            if (t->style & WS_VISIBLE) {
                target = t->hwnd;
                break;
            }
    if (target) PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void RequestClose(HWND hwnd) {
    Window* w = Find(hwnd);
    if (w && IsTopLevel(w) && !(w->style & WS_DISABLED)) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void MoveFromHost(HWND hwnd, int x, int y) {
    Window* w = Find(hwnd);
    if (!w || !IsTopLevel(w)) return;
    MoveWindow(hwnd, static_cast<INT16>(std::clamp(x, -32768, 32767)), static_cast<INT16>(std::clamp(y, -32768, 32767)),
               static_cast<INT16>(w->rect.Width()), static_cast<INT16>(w->rect.Height()), TRUE);
}

std::uint64_t TopLevelSerial() { return TopLevelCount(); }

void TaskReturned() { help::CloseHelpViewer(); }

void EndTask() {
    if (!Desktop()) return;
    for (HWND t : Snapshot(Desktop()->children)) PostMessage(t, WM_CLOSE, 0, 0);
}

std::vector<WindowInfo> TopLevelWindows() {
    std::vector<WindowInfo> out;
    if (!Desktop()) return out;
    for (const Window* t : Desktop()->children) out.push_back(Info(t));
    return out;
}

std::vector<WindowInfo> ChildWindows(HWND parent) {
    std::vector<WindowInfo> out;
    if (Window* p = Find(parent))
        for (const Window* c : p->children) out.push_back(Info(c));
    return out;
}

bool GetWindowInfo(HWND hwnd, WindowInfo& out) {
    Window* w = Find(hwnd);
    if (!w) return false;
    out = Info(w);
    return true;
}

HICON TaskIcon() {
    const Window* first = nullptr;
    for (Window* w : AllWindows())
        if (IsTopLevel(w)) {
            first = w;
            break;
        }
    return first && first->cls ? first->cls->hIcon : 0;
}

}  // namespace w16::sys
