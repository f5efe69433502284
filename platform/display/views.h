// views.h - the real windows of a window session. A view is one real window
// showing one rectangle of the virtual screen: all of it, or one display's
// part, full-screen (saver mode), or one top-level window of the task on the
// desktop (configure mode). What changed on the screen is presented to every
// view it touches, and input in a view maps back to screen coordinates
// through that view's presenter. Internal to display.
#pragma once

#include "display/presenter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace w16::display {

struct View {
    HWND hwnd = 0;  // the task's window the view stands for (its close and focus go there)
    Presenter presenter;
};

class Views {
public:
    // The new view, or null with the error when its window cannot be made.
    View* Add(HWND hwnd, const std::string& title, const ViewPlace& place, std::string& error);
    void Remove(const View* view);
    void Clear() { list_.clear(); }
    bool Empty() const { return list_.empty(); }
    const std::vector<std::unique_ptr<View>>& List() const { return list_; }

    View* ById(std::uint32_t windowId) const;
    View* ForWindow(HWND hwnd) const;
    // The view that shows a point of the screen (the first made, when
    // several do), null when none does.
    View* Showing(int sx, int sy) const;

    void Present(const gdi::Surface& screen, const std::vector<RECT>& damage);
    void Refresh(const gdi::Surface& screen);

private:
    std::vector<std::unique_ptr<View>> list_;
};

}  // namespace w16::display
