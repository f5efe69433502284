// x11_view.h - a window of a window session on Xlib alone, in the screen's
// default visual: saver mode's full-screen one (the window manager's
// full-screen state, else the display's place and size), a dialog's on the
// desktop (managed, without the window manager's decorations, of a fixed
// size, transient for its owner) or a menu's (unmanaged); the title, the
// icon and the close request; and the grab of the keyboard and the pointer
// that both kinds of window use. Only for files that include the X11
// headers. Internal to display.
#pragma once

#include "display/framebuffer.h"
#include "display/x11_session.h"

#include <memory>
#include <string>

namespace w16::display {

class X11View {
public:
    // The window, mapped where `place` puts it (a full-screen one also
    // raised, activated and given the focus); null with the reason when the
    // server refuses it.
    static std::unique_ptr<X11View> Open(X11Session& session, const std::string& title, const ViewPlace& place,
                                         std::string& error);
    ~X11View();
    X11View(const X11View&) = delete;
    X11View& operator=(const X11View&) = delete;

    Window Id() const { return w_; }
    void SetIcon(const gdi::IconImage& icon);
    // Stacks the window above its siblings, without asking the window
    // manager to activate it.
    void Raise();
    // Raises it and asks the window manager to activate it.
    void Activate();
    void Focus();
    // A desktop window's new place and size on the desktop.
    void MoveTo(int x, int y, int width, int height);
    // For a ConfigureNotify of the window: true with its place on the desktop
    // when the window manager moved it elsewhere than it was last asked to
    // go. Only the window manager's own notices count (they give the place
    // on the desktop, where the server's give it in the manager's frame),
    // and none made before the last move was asked for (a drag's moves
    // overtake their notices).
    bool MovedByDesktop(const XConfigureEvent& ev, int& x, int& y);
    // Tells the window manager that it belongs above `owner`.
    void SetOwner(Window owner);
    void WarpPointer(int x, int y);
    void ShowCursor(Cursor cursor);

private:
    X11View(X11Session& session, Window w, int x, int y, int width, int height)
        : s_(session), w_(w), x_(x), y_(y), width_(width), height_(height) {}
    X11Session& s_;
    Window w_;
    int x_, y_, width_, height_;  // as last asked for, or as the window manager last put it
    unsigned long movedAt_ = 0;   // the request number of the last move asked for
    Cursor shown_ = 0;
};

// The framebuffer of an X window whose pixels are the screen's (null
// otherwise), sent on the window's connection `d`; `size` says the window's size.
std::unique_ptr<Framebuffer> MakeXlibFramebuffer(const XLib& x, Display* d, Window w, WindowSize size);

// Holds the keyboard and the pointer for window `w` of `d` (the pointer not
// confined to it); false with the reason when another client still holds
// either after `tries` tries 20 ms apart (the window then holds neither).
// A grab this client holds already is granted again.
bool GrabOnServer(const XLib& x, Display* d, Window w, int tries, std::string& error);

}  // namespace w16::display
