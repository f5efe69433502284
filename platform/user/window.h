// window.h - USER's windows and the tree they form on the one virtual
// screen: the window record, lookup, geometry, z-order and showing, and
// which window is active. Nothing here is visible to modules.
#pragma once

#include "win16.h"
#include "user/region.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace w16 {
struct LiveResource;
}

namespace w16::gdi {
struct Surface;
}

namespace w16::user {

struct WndClass;
struct DesktopPicture;  // frames.cpp

// CS_SAVEBITS: the screen under a window. The windows below draw into it
// where it covers them (display DCs share the surface). Where the screen
// showed only the desktop, no copy is made at first: the bits are rows of
// the desktop picture, or its one colour, and become a surface of their own
// only when a window below is to draw into them.
struct SavedBits {
    mutable std::shared_ptr<gdi::Surface> bits;                // a surface of their own, once made
    std::shared_ptr<const DesktopPicture> picture;             // else rows of the desktop picture
    int pictureX = 0, pictureY = 0;                            // where the rectangle starts in it
    bool plain = false;                                        // else, when set, every pixel is `fill`
    std::uint32_t fill = 0;

    explicit operator bool() const { return bits || picture || plain; }
    void reset() { *this = SavedBits{}; }
    // The bits as a surface of their own (of the size of `rect`, the saved
    // rectangle), made from the desktop the first time.
    const std::shared_ptr<gdi::Surface>& AsSurface(const Rect& rect) const;
};

// What a control class of the platform keeps on its window (the state of a
// button, a static or an edit field); freed with the window.
struct ControlState {
    virtual ~ControlState() = default;
};

struct Window {
    HWND hwnd = 0;
    WndClass* cls = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE hInstance = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    Window* parent = nullptr;        // the desktop for top-level windows
    HWND owner = 0;                  // top-level windows only
    std::vector<Window*> children;   // z-order, topmost first
    Rect rect;                       // in the parent's client coordinates
    std::string text;
    WORD id = 0;
    std::vector<BYTE> extra;         // cbWndExtra bytes
    std::uint64_t serial = 0;        // creation order

    Region update;                   // client coordinates
    bool eraseNeeded = false;
    unsigned paintCount = 0;         // BeginPaint calls, to spot unhandled WM_PAINT

    // CS_SAVEBITS: the screen under the window, null when none is kept. The
    // windows below draw into it where it covers them (display DCs share it).
    SavedBits savedBits;
    Rect savedRect;                        // screen coordinates

    std::unique_ptr<ControlState> control;  // platform control classes only

    bool destroying = false;
};

// ------------------------------------------------------------- state
void ListWindows(std::vector<LiveResource>& out);
void ResetAll();                   // forgets every window, class, timer and hook, silently
Window* NewWindowObject();         // a fresh window with its handle, 0 handle when the space is full
void FreeWindowObject(HWND hwnd);
Window* MakeDesktop(int width, int height);
void ClearWindows();
Window* Find(HWND hwnd);           // a live window other than the desktop, else null
Window* Desktop();                 // null before StartUser
bool IsTopLevel(const Window* w);
bool IsChild(const Window* w);
bool IsDescendant(const Window* w, const Window* ancestor);  // w inside ancestor (or w == ancestor)
Window* TopLevelOf(Window* w);
int ScreenWidth();
int ScreenHeight();
Rect ScreenRect();
std::vector<Window*> AllWindows();  // creation order, desktop excluded
std::vector<HWND> Snapshot(const std::vector<Window*>& list);

// ---------------------------------------------------------- geometry
Rect Insets(DWORD style, DWORD exStyle);  // the non-client frame on each side
Rect WindowRectScreen(const Window* w);
Rect ClientRectScreen(const Window* w);
POINT ClientOrigin(const Window* w);
bool IsVisibleTree(const Window* w);  // the window and every ancestor are visible
// Bottom to top: the desktop is not in it; a parent comes before its children.
std::vector<Window*> PaintersOrder();
// The first window in that order for which `pred` holds, else null; makes
// no list, for what runs every time the task waits.
template <class Pred>
Window* FirstInPaintersOrder(Window* w, Pred& pred) {
    if (pred(w)) return w;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (Window* found = FirstInPaintersOrder(*it, pred)) return found;
    return nullptr;
}
template <class Pred>
Window* FirstInPaintersOrder(Pred pred) {
    Window* desktop = Desktop();
    if (!desktop) return nullptr;
    for (auto it = desktop->children.rbegin(); it != desktop->children.rend(); ++it)
        if (Window* found = FirstInPaintersOrder(*it, pred)) return found;
    return nullptr;
}
// What of the window (or its client area) shows on the screen, in screen
// coordinates: inside every ancestor's client area, less what visible
// windows above it cover.
Region VisibleRegion(const Window* w, bool clientOnly);
// The same into `out`, in the room it already has.
void VisibleRegionInto(const Window* w, bool clientOnly, Region& out);
Region DesktopVisibleRegion();
Window* WindowAt(int x, int y, bool skipDisabledChildren);  // null: the desktop

// -------------------------------------------------------------- layout
// Shows or hides with the effects on the screen; returns the old visibility.
bool ShowInternal(HWND hwnd, bool show, bool activate, bool notify);
void BringToTop(Window* w);
void ExposeBelow(const Rect& screenArea, const Window* gone);
void InsertInZOrder(Window* w);
// Topmost windows, and windows owned by one, stay above all others.
bool InTopmostBand(const Window* w);
void RemoveFromParent(Window* w);

// Something that what shows of a window is worked out from may have
// changed: a window's place, size, styles, visibility, place among its
// siblings, parent, the windows there are, the saved bits, or the screen.
// Every such change calls this; a clip worked out at one serial holds for
// as long as the serial stays the same.
void ShownAreasChanged();
std::uint64_t ShownAreasSerial();

// A top-level window (or, with null, the active window) changed in a way a
// host that mirrors top-level windows must follow.
void TopLevelChanged(const Window* w);

// ----------------------------------------------------------- activation
bool ActivateWindow(HWND hwnd, WORD how, bool force);
// The window is going (hidden or destroyed): activation and focus move on.
void ActivationMovesOn(HWND hwnd);
void ForgetFocusIn(Window* w);
HWND ActiveWindow();
HWND FocusWindow();
void ResetActivation();

}  // namespace w16::user
