// presenter.h - puts one rectangle of the virtual screen (its area) into a
// real window. Only what changed is copied into the window's own
// framebuffer and only those rectangles are pushed out, so a tick costs in
// proportion to what it drew, not to the size of the screen.
#pragma once

#include "gdi/device.h"

#include <cstdint>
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
// On X11 that is a connection of the platform's own: SDL is started only
// for windows that need it (OpenSdlVideo), where !OwnXWindows().
bool OpenVideo(std::string& error);
bool OpenSdlVideo(std::string& error);
void CloseVideo();
// Whether the session's windows, full-screen and on the desktop, are the
// platform's own X windows: on X11 where the screen's default visual takes
// the screen's pixels as they are. Elsewhere (Wayland, another visual) they
// are SDL's.
bool OwnXWindows();
// The display that holds the pointer (the first one when that is unknown).
bool CurrentDisplay(DisplayArea& out, std::string& error);
// Where the pointer is on the desktop, and moving it there.
void GlobalPointer(int& x, int& y);
void WarpGlobalPointer(int x, int y);

struct X11Session;

// How a presenter's window stands on the desktop.
enum class ViewKind {
    FullScreen,  // borderless, covering `display`, the area centred in it
    Desktop,     // undecorated and managed, the area's size at (x, y) of the desktop
    Popup,       // as Desktop, but unmanaged (override-redirect): a menu over its owner
};

struct ViewPlace {
    ViewKind kind = ViewKind::FullScreen;
    RECT area{};           // the part of the virtual screen shown, in screen coordinates
    DisplayArea display;   // FullScreen: the display covered
    int x = 0, y = 0;      // Desktop, Popup: where the area's corner goes on the desktop
};

class Presenter {
public:
    Presenter();
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Where OwnXWindows(), the window is one of the platform's own (no SDL).
    bool Open(const std::string& title, const ViewPlace& place, std::string& error);
    bool IsOpen() const;
    // The window is one of the platform's own X windows: its events come
    // from the X connection, not from SDL.
    bool NativeX11() const;
    void Close();
    void SetIcon(const gdi::IconImage& icon);
    void SetTitle(const std::string& title);
    // Desktop and Popup windows: a new area or place (the window moves and
    // takes the area's size, then shows all of it).
    void MoveTo(const ViewPlace& place, const gdi::Surface& screen);
    // For an X event of one of the platform's own windows (its
    // ConfigureNotify): true with the window's new place on the desktop
    // when the window manager moved it elsewhere than it was last asked.
    bool MovedByDesktop(const void* xevent, int& x, int& y);
    // The window is at `place` already, of the same size (the desktop moved
    // it): the area it shows follows, and nothing is asked of the window.
    void TakePlace(const ViewPlace& place);
    // Tells the window manager that this window belongs above `owner`.
    void SetOwner(const Presenter& owner);
    // Stacks the window above its siblings without asking the window
    // manager to activate it.
    void Raise();
    // Gives the window the keyboard focus (it must be on the screen).
    void Focus();
    // Holds the keyboard and the pointer for this window; false (with why)
    // when another client still has either after `tries` tries 20 ms apart.
    bool GrabInput(int tries, std::string& error);

    void Present(const gdi::Surface& screen, const std::vector<RECT>& rects);
    void PresentAll(const gdi::Surface& screen);
    // After the window changed size or was uncovered.
    void Refresh(const gdi::Surface& screen);

    const ViewPlace& Place() const;
    // A point of the window in screen coordinates, and back.
    POINT ToScreen(int wx, int wy) const;
    POINT ToWindow(int sx, int sy) const;
    bool Shows(int sx, int sy) const;  // the point lies in the area
    // Moves the pointer to a point of the window.
    void WarpPointer(int wx, int wy);
    // The pointer's look over one of the platform's own X windows (SDL's
    // is the same for all its windows, set by the host).
    void ShowPointer(bool visible, WORD shape);
    std::uint32_t WindowId() const;    // what its events carry: SDL's id, or the X window
    void* NativeWindow() const;        // the SDL_Window (null for an X window of the platform's own)

private:
    struct Impl;
    bool OpenOnX11(X11Session& session, const std::string& title, std::string& error);
    std::unique_ptr<Impl> impl_;
};

}  // namespace w16::display
