// frames.cpp - what USER draws itself: window frames and captions, through
// a DC of the screen clipped to the non-client area, and straight into the
// screen the desktop and the bits kept under CS_SAVEBITS windows.
#include "user/caption.h"
#include "user/menus/menu.h"
#include "user/packed_rows.h"
#include "user/paint.h"
#include "user/window.h"

#include "gdi/device.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace w16::user {

// The desktop picture, kept as packed 24-bit pixels (blue, green, red): it
// is only ever read back, to paint the desktop and as the bits under a
// window, and three bytes a pixel instead of the screen's four are 2 MB
// less at 1920x1080. The screen's pixels are 0x00RRGGBB, so nothing is
// lost.
struct DesktopPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t, gdi::PixelAllocator<std::uint8_t>> bytes;

    const std::uint8_t* At(int x, int y) const {
        return bytes.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
};

namespace {

using Pixels = std::shared_ptr<const DesktopPicture>;

Pixels& Picture() {
    static Pixels p;
    return p;
}

// The screen's change count (gdi::ScreenChanges) when the picture was made
// from the screen's own pixels: while it stands, the screen shows the
// picture whole and need not be compared with it.
std::optional<std::uint64_t>& PictureShownAt() {
    static std::optional<std::uint64_t> at;
    return at;
}

// Whether the screen rectangle `r` shows the desktop picture as it is.
bool ShowsPicture(const gdi::Surface& s, const Rect& r, const Pixels& pic) {
    if (!pic || pic->width != s.width || pic->height != s.height) return false;
    if (PictureShownAt() == gdi::ScreenChanges()) return true;
    for (int y = r.top; y < r.bottom; ++y)
        if (!SameRow(pic->At(r.left, y), s.Row(y) + r.left, static_cast<std::size_t>(r.Width()))) return false;
    return true;
}

// Whether every pixel of the screen rectangle `r` is one colour, `out`.
bool OneColour(const gdi::Surface& s, const Rect& r, std::uint32_t& out) {
    out = s.Row(r.top)[r.left];
    for (int y = r.top; y < r.bottom; ++y)
        if (!gdi::PixelsAre(s.Row(y) + r.left, out, static_cast<std::size_t>(r.Width()))) return false;
    return true;
}

// Row y (from the top of the saved rectangle) of saved bits that are no
// surface: `n` pixels from column x of the rectangle, copied to `to`.
void CopySavedRow(const SavedBits& b, int y, int x, int n, std::uint32_t* to) {
    if (b.picture) {
        UnpackRow(b.picture->At(b.pictureX + x, b.pictureY + y), to, static_cast<std::size_t>(n));
        return;
    }
    gdi::FillPixels(to, b.fill, static_cast<std::size_t>(n));
}

std::uint32_t SysPixel(int index) { return gdi::ToPixel(GetSysColor(static_cast<INT16>(index))); }

Rect Inset(const Rect& r, int d) { return {r.left + d, r.top + d, r.right - d, r.bottom - d}; }

// A DC on the screen in screen coordinates, drawing only inside `clip`;
// deleted at the end of the drawing.
class ScreenDC {
public:
    explicit ScreenDC(const Region& clip) : hdc_(gdi::CreateDisplayDC({0, 0}, clip.ToRECTs())) {}
    ~ScreenDC() {
        if (hdc_) gdi::DeleteDisplayDC(hdc_);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC get() const { return hdc_; }

    // Fills with a system colour, through the brush value that stands for it.
    void Fill(const Rect& r, int colour) const {
        if (r.Empty()) return;
        RECT rc = r.ToRECT();
        FillRect(hdc_, &rc, static_cast<HBRUSH>(colour + 1));
    }
    // Fills what of `outer` lies outside `inner`.
    void FillRing(const Rect& outer, const Rect& inner, int colour) const {
        std::vector<Rect> pieces;
        gdi::SubtractInto(outer, inner, pieces);
        for (const Rect& r : pieces) Fill(r, colour);
    }

private:
    HDC hdc_;
};

// The system-menu box: a grey square with a black line on its right, and
// a short white bar with a black edge and a dark grey shadow (shorter for a
// dialog than for a main window).
// While its menu is open the box shows inverted, as pressed.
void DrawSystemBox(const ScreenDC& dc, const Rect& box, bool dialog, bool open) {
    if (box.Empty()) return;
    dc.Fill(box, COLOR_BTNFACE);
    dc.Fill({box.right - 1, box.top, box.right, box.bottom}, COLOR_WINDOWFRAME);
    const int inner = box.Width() - 1;
    const int width = dialog ? inner / 2 : inner * 3 / 4;
    const int left = box.left + (inner - width) / 2, top = box.top + box.Height() / 2 - 2;
    dc.Fill({left + 1, top + 1, left + width + 1, top + 4}, COLOR_BTNSHADOW);
    dc.Fill({left, top, left + width, top + 3}, COLOR_WINDOWFRAME);
    dc.Fill({left + 1, top + 1, left + width - 1, top + 2}, COLOR_WINDOW);
    if (open)
        PatBlt(dc.get(), static_cast<INT16>(box.left), static_cast<INT16>(box.top),
               static_cast<INT16>(box.Width() - 1), static_cast<INT16>(box.Height()), DSTINVERT);
}

// The title centred in the bar beside the system box, in the system font,
// white while active and black while not; cut to the bar.
void DrawTitle(const ScreenDC& dc, const Window* w, bool active) {
    if (w->text.empty()) return;
    Rect bar = CaptionBarRect(w);
    Rect box = SysMenuBoxRect(w);
    if (!box.Empty()) bar.left = box.right;
    if (bar.Empty()) return;
    HDC hdc = dc.get();
    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT rc = bar.ToRECT();
    INT16 n = static_cast<INT16>(std::min<std::size_t>(w->text.size(), 0x7FFF));
    DrawText(hdc, w->text.c_str(), n, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, old);
}

}  // namespace

void SetDesktopPicture(const std::uint32_t* pixels, int width, int height) {
    PictureShownAt().reset();
    if (!pixels || width < 1 || height < 1) {
        Picture().reset();
        return;
    }
    auto packed = std::make_shared<DesktopPicture>();
    packed->width = width;
    packed->height = height;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    packed->bytes.resize(n * 3);
    PackRow(pixels, packed->bytes.data(), n);
    Picture() = std::move(packed);
    const gdi::Surface& s = gdi::Screen();
    if (gdi::HaveScreen() && pixels == s.px.data() && width == s.width && height == s.height)
        PictureShownAt() = gdi::ScreenChanges();
}

const std::shared_ptr<gdi::Surface>& SavedBits::AsSurface(const Rect& rect) const {
    if (bits || !*this) return bits;
    auto made = std::make_shared<gdi::Surface>();
    made->width = rect.Width();
    made->height = rect.Height();
    made->px.resize(static_cast<std::size_t>(rect.Width()) * rect.Height());
    for (int y = 0; y < made->height; ++y) CopySavedRow(*this, y, 0, made->width, made->Row(y));
    bits = std::move(made);
    return bits;
}

void FillScreen(const Region& screenArea, std::uint32_t pixel) {
    if (!gdi::HaveScreen()) return;
    gdi::Surface& s = gdi::Screen();
    Rect bounds{0, 0, s.width, s.height};
    for (const Rect& r0 : screenArea.Rects()) {
        Rect r = r0.Intersect(bounds);
        if (r.Empty()) continue;
        for (int y = r.top; y < r.bottom; ++y) gdi::FillPixels(s.Row(y) + r.left, pixel, static_cast<std::size_t>(r.Width()));
        s.AddDamage(r.ToRECT());
    }
}

void RepaintDesktop(const Region& screenArea) {
    if (!gdi::HaveScreen() || screenArea.Empty()) return;
    gdi::Surface& s = gdi::Screen();
    const Pixels& pic = Picture();
    if (!pic || pic->width != s.width || pic->height != s.height) {
        FillScreen(screenArea, SysPixel(COLOR_BACKGROUND));
    } else {
        Rect bounds{0, 0, s.width, s.height};
        for (const Rect& r0 : screenArea.Rects()) {
            Rect r = r0.Intersect(bounds);
            if (r.Empty()) continue;
            for (int y = r.top; y < r.bottom; ++y)
                UnpackRow(pic->At(r.left, y), s.Row(y) + r.left, static_cast<std::size_t>(r.Width()));
            s.AddDamage(r.ToRECT());
        }
    }
    NotifyScreenChanged();
}

void DrawNonClient(Window* w, const Region& screenClip, int activeState) {
    if (!w || !gdi::HaveScreen() || screenClip.Empty()) return;
    Rect win = WindowRectScreen(w);
    Rect client = ClientRectScreen(w);
    if (win == client) return;
    Region clip = screenClip;
    clip.Intersect(win);
    clip.Subtract(client);
    if (clip.Empty()) return;

    ScreenDC dc(clip);
    if (!dc.get()) return;

    Window* top = TopLevelOf(w);
    bool active = activeState >= 0 ? activeState != 0 : (top && top->hwnd == ActiveWindow());
    Rect in = Insets(w->style, w->exStyle);
    int f = in.left;
    dc.Fill(win, COLOR_WINDOWFRAME);
    bool dlgFrame = (w->exStyle & WS_EX_DLGMODALFRAME) || (w->style & WS_CAPTION) == WS_DLGFRAME;
    if (f >= 3) {
        // A line outside and inside, the frame colour between them.
        int colour = dlgFrame ? (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)
                              : (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
        dc.FillRing(Inset(win, 1), Inset(win, f - 1), colour);
    }
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        // The bar, with the line under it, the system-menu box and the title.
        dc.Fill({win.left + f, win.top + f, win.right - f, client.top - 1},
                active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        DrawSystemBox(dc, SysMenuBoxRect(w), dlgFrame, SystemMenuIsOpen(w->hwnd));
        DrawTitle(dc, w, active);
    }
    NotifyScreenChanged();
}

void SaveBitsUnder(Window* w) {
    ShownAreasChanged();
    w->savedBits.reset();
    if (!gdi::HaveScreen()) return;
    gdi::Surface& s = gdi::Screen();
    Rect r = WindowRectScreen(w).Intersect({0, 0, s.width, s.height});
    if (r.Empty()) return;
    w->savedRect = r;
    SavedBits& b = w->savedBits;
    if (ShowsPicture(s, r, Picture())) {
        b.picture = Picture();
        b.pictureX = r.left;
        b.pictureY = r.top;
        return;
    }
    if (OneColour(s, r, b.fill)) {
        b.plain = true;
        return;
    }
    auto bits = std::make_shared<gdi::Surface>();
    bits->width = r.Width();
    bits->height = r.Height();
    bits->px.resize(static_cast<std::size_t>(r.Width()) * r.Height());
    for (int y = r.top; y < r.bottom; ++y)
        gdi::CopyPixels(bits->Row(y - r.top), s.Row(y) + r.left, static_cast<std::size_t>(r.Width()));
    b.bits = std::move(bits);
}

bool RestoreBitsUnder(Window* w) {
    if (!w->savedBits || !gdi::HaveScreen()) return false;
    gdi::Surface& s = gdi::Screen();
    const Rect sr = w->savedRect;
    if (sr.right > s.width || sr.bottom > s.height) return false;
    // Only where the window itself showed: what lies above it stays.
    Region area(sr);
    std::vector<Window*> order = PaintersOrder();
    auto self = std::find(order.begin(), order.end(), w);
    for (auto it = self == order.end() ? order.end() : self + 1; it != order.end(); ++it)
        if (!IsDescendant(*it, w) && IsVisibleTree(*it)) area.Subtract(WindowRectScreen(*it));
    const SavedBits& b = w->savedBits;
    for (const Rect& r : area.Rects()) {
        for (int y = r.top; y < r.bottom; ++y) {
            if (b.bits)
                gdi::CopyPixels(s.Row(y) + r.left, b.bits->Row(y - sr.top) + (r.left - sr.left),
                                static_cast<std::size_t>(r.Width()));
            else
                CopySavedRow(b, y - sr.top, r.left - sr.left, r.Width(), s.Row(y) + r.left);
        }
        s.AddDamage(r.ToRECT());
    }
    w->savedBits.reset();
    return true;
}

void DiscardSavedBits(const Rect& screenArea, const Window* onlyAbove, const Window* except) {
    std::vector<Window*> order = PaintersOrder();
    auto above = onlyAbove ? std::find(order.begin(), order.end(), onlyAbove) : order.end();
    for (auto it = order.begin(); it != order.end(); ++it) {
        Window* x = *it;
        if (x == except || !x->savedBits || !x->savedRect.Intersects(screenArea)) continue;
        if (onlyAbove && (above == order.end() || it <= above || IsDescendant(x, onlyAbove))) continue;
        x->savedBits.reset();
    }
}

}  // namespace w16::user
