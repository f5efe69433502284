// views.cpp - the list of a window session's views.
#include "display/views.h"

#include <algorithm>

namespace w16::display {

// The view joins the list only once its window is open; on failure it is destroyed here. The
// returned pointer is owned by the list and stays good while others are added, until Remove.
View* Views::Add(HWND hwnd, const std::string& title, const ViewPlace& place, std::string& error) {
    auto view = std::make_unique<View>();
    view->hwnd = hwnd;
    if (!view->presenter.Open(title, place, error))
        return nullptr;
    list_.push_back(std::move(view));
    return list_.back().get();
}

// Matches by address and destroys the view, so the caller's pointer is dead afterwards. An unknown
// or null pointer changes nothing.
void Views::Remove(const View* view) {
    list_.erase(std::remove_if(list_.begin(), list_.end(), [&](const auto& v) { return v.get() == view; }),
                list_.end());
}

View* Views::ById(std::uint32_t windowId) const {
    for (const auto& v : list_)
        if (v->presenter.WindowId() == windowId)
            return v.get();
    return nullptr;
}

View* Views::ForWindow(HWND hwnd) const {
    for (const auto& v : list_)
        if (v->hwnd == hwnd)
            return v.get();
    return nullptr;
}

// Where areas overlap, the view added first wins, whatever the stacking on the desktop.
View* Views::Showing(int sx, int sy) const {
    for (const auto& v : list_)
        if (v->presenter.Shows(sx, sy))
            return v.get();
    return nullptr;
}

// Each view gets the whole damage list, in screen coordinates.
void Views::Present(const gdi::Surface& screen, const std::vector<RECT>& damage) {
    for (const auto& v : list_)
        v->presenter.Present(screen, damage);
}

void Views::Refresh(const gdi::Surface& screen) {
    for (const auto& v : list_)
        v->presenter.Refresh(screen);
}

}  // namespace w16::display
