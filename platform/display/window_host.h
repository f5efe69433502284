// window_host.h - runs a task on a real display, on the real clock. The
// window appears when the task first waits: full-screen on the current
// display when the task's first top-level window is topmost and covers the
// screen (saver mode), else an ordinary window showing the whole screen.
// The keyboard and mouse of the machine become the task's input.
#pragma once

#include "display/headless_host.h"
#include "display/presenter.h"

#include <string>

namespace w16::display {

class WindowHost final : public sys::Host {
public:
    WindowHost(Schedule& schedule, Recorder* recorder, StopTask stop, DisplayArea display,
               std::string title);
    ~WindowHost() override;
    void Idle() override;
    // Where the pointer should go once the window is there.
    void SetInitialPointer(int x, int y);
    Presenter& GetPresenter() { return presenter_; }

private:
    void EnsureWindow();
    void Show();
    bool Handle(const void* event);  // an SDL_Event; true when it gave the task input
    static void CursorMoved(int x, int y);

    Schedule& schedule_;
    Recorder* recorder_;
    StopTask stop_;
    DisplayArea display_;
    std::string title_;
    Presenter presenter_;
    bool tried_ = false;
    bool focusLost_ = false;
    bool warpPending_ = false;
    bool returnedPending_ = false;
    int warpX_ = 0, warpY_ = 0;
};

}  // namespace w16::display
