// presenter.h - puts the virtual screen into a real window. Only what
// changed is copied into the window's own framebuffer and only those
// rectangles are pushed out, so a tick costs in proportion to what it drew,
// not to the size of the screen.
#pragma once

#include "gdi/device.h"

#include <memory>
#include <string>
#include <vector>

namespace w16::display {

// A display of the machine, in the desktop's coordinates.
struct DisplayArea {
    int index = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

// Starts the video system (once per process; later calls only check it).
bool OpenVideo(std::string& error);
void CloseVideo();
// The display that holds the pointer (the first one when that is unknown).
bool CurrentDisplay(DisplayArea& out, std::string& error);
// Where the pointer is on the desktop.
void GlobalPointer(int& x, int& y);

class Presenter {
public:
    Presenter();
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // fullscreen: a borderless window covering `display`, the screen centred
    // in it; else an ordinary window of the screen's size.
    bool Open(const std::string& title, int width, int height, bool fullscreen,
              const DisplayArea& display, std::string& error);
    bool IsOpen() const;
    void Close();
    void SetIcon(const gdi::IconImage& icon);

    void Present(const gdi::Surface& screen, const std::vector<RECT>& rects);
    void PresentAll(const gdi::Surface& screen);
    // After the window changed size or was uncovered.
    void Refresh(const gdi::Surface& screen);

    // Where the screen's (0, 0) lies in the window.
    int OffsetX() const;
    int OffsetY() const;
    void* NativeWindow() const;  // the SDL_Window

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace w16::display
