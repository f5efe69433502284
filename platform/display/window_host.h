// window_host.h - runs a task on a real display, on the stepped clock: it
// wakes at the display's frames and runs the ticks owed then, one by one,
// before it shows the screen (frame_pace.h). The real windows (views, see
// views.h) appear when the task first waits. Saver mode, when the task's
// first top-level window is topmost and covers the
// screen: the screen full-screen on the display (on each display of a
// list, when given), holding the keyboard and the pointer. Else every
// visible top-level window of the task is a window of its own on the
// desktop, where the virtual screen puts it over the display. The keyboard
// and mouse of the machine become the task's input.
#pragma once

#include "display/event_wait.h"
#include "display/frame_loop.h"
#include "display/frame_pace.h"
#include "display/headless_host.h"
#include "display/views.h"

#include <string>
#include <vector>

namespace w16::display {

// A display the saver covers and the part of the virtual screen it shows.
struct SaverPart {
    DisplayArea display;
    RECT area{};
};

class WindowHost final : public sys::Host, private FrameSteps {
public:
    WindowHost(Schedule& schedule, Recorder* recorder, StopTask stop, DisplayArea display,
               std::string title);
    ~WindowHost() override;
    void Idle() override;
    // Where the pointer should go once the window is there.
    void SetInitialPointer(int x, int y);
    // Saver mode's views, before the first Idle(): one full-screen view per
    // part. Without it: the whole screen on the host's display, centred.
    void SetSaverParts(std::vector<SaverPart> parts);

private:
    enum class Mode { None, Saver, Desktop };
    void EnsureViews();
    void OpenSaverViews(const sys::WindowInfo& saver);
    void SyncDesktopViews();
    bool DesktopPlace(const sys::WindowInfo& w, ViewPlace& out) const;
    void DesktopOrigin(int& x, int& y) const;
    bool FollowDesktopMove(View& v, const void* event);  // an XEvent; true when the task's window moved
    // The frame loop's steps (frame_loop.h).
    void Show() override;
    bool Wait(int timeoutMs) override;
    bool TakeEvents() override;
    void ShowPointer();
    // Saver mode's own X windows: the wait on the X connection, and its events.
    bool WaitOnX11(int timeoutMs);
    bool TakeX11Events();
    bool Handle(const void* event);  // an SDL_Event; true when it gave the task input
    bool HandleX11(const void* event);  // an XEvent; true when it gave the task input
    bool HandleWindowEvent(const void* event);
    bool FocusGained(View& v);
    View* FocusedView() const;
    void AfterWindowEvents();
    void HoldInput(int tries);
    POINT PointerAt(std::uint32_t windowId, int wx, int wy);
    static void CursorMoved(int x, int y);

    Schedule& schedule_;
    Recorder* recorder_;
    std::vector<RECT> damage_;  // the frame's, kept from frame to frame for its room
    StopTask stop_;
    DisplayArea display_;
    std::string title_;
    Views views_;
    Mode mode_ = Mode::None;
    bool native_ = false;  // the views are the platform's own X windows, not SDL's
    std::uint32_t focusedView_ = 0;  // native_: the view with the keyboard focus (0: none)
    std::vector<SaverPart> saverParts_;
    bool grabbed_ = false;
    std::uint64_t heldAt_ = 0;  // when the saver last took its input
    std::uint64_t seenSerial_ = 0;
    std::vector<HWND> stacking_;  // the desktop views, bottom to top, as last stacked
    bool focusGiven_ = false;     // the first desktop view was given the focus
    bool windowEvents_ = false;
    bool focusLeft_ = false;      // a view lost the focus in this round of events
    bool haveRoot_ = false;       // rootX_, rootY_: the desktop place of the next mouse event
    bool keyPressed_ = false;     // the next key press comes from the keyboard
    int rootX_ = 0, rootY_ = 0;
    EventWait events_;
    FramePace pace_;
    FrameLoop loop_;
    bool paceKnown_ = false;  // the displays' refresh rate was asked for
    bool focusLost_ = false;
    bool warpPending_ = false;
    int warpX_ = 0, warpY_ = 0;
};

}  // namespace w16::display
