// recorder.h - a recording of what the screen shows: an animated GIF with a
// frame for every change, or a PNG of the last frame. The hosts feed it the
// screen's damage whenever the task has gone idle.
#pragma once

#include "gdi/device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace w16::display {

class Recorder {
public:
    virtual ~Recorder() = default;
    // The kind follows from the extension (.gif or .png, without regard to
    // case). The file is made at once, so a path that cannot be written is
    // refused before the run starts.
    static std::unique_ptr<Recorder> Open(const std::string& path, std::string& error);

    // The screen as the run starts: the first frame, the whole screen.
    virtual void Begin(const gdi::Surface& screen, std::uint64_t now) = 0;
    // What changed on the screen by `now` (platform ms).
    virtual void Frame(const gdi::Surface& screen, const std::vector<RECT>& damage, std::uint64_t now) = 0;
    // The end of the run; writes what is pending and closes the file.
    virtual bool Finish(const gdi::Surface& screen, std::uint64_t now, std::string& error) = 0;
};

// The bounding box of a list of rectangles, clipped to a width x height
// screen; empty when nothing of it is on the screen.
RECT BoundingBox(const std::vector<RECT>& rects, int width, int height);

}  // namespace w16::display
