// gif_recorder.cpp - the animated GIF recording. Each frame is the bounding
// box of what changed, as a sub-image over the frames before it, held for
// the time that passed until the next change. A frame of at most 256
// colours gets exactly those colours as its palette, so art of few colours
// stays exact; only a frame with more colours is reduced to a fixed palette.
#include "display/recorder.h"

#include "display/image_io.h"
#include "display/output_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <unordered_map>

#include <unistd.h>

namespace w16::display {

namespace {

constexpr int kMaxDelay = 65535;  // centiseconds a GIF frame can hold

struct PendingFrame {
    bool valid = false;
    std::uint64_t time = 0;
    RECT rc{};
    std::vector<std::uint32_t> px;  // the box's pixels as they were at `time`
};

// A frame's pixels as palette indices plus the palette.
struct IndexedFrame {
    std::vector<GifByteType> index;
    std::vector<std::uint32_t> colours;
};

void ExactPalette(const std::vector<std::uint32_t>& px, IndexedFrame& out, bool& fits) {
    std::unordered_map<std::uint32_t, GifByteType> slot;
    slot.reserve(512);
    out.index.resize(px.size());
    out.colours.clear();
    std::uint32_t last = 0xFFFFFFFFu;
    GifByteType lastIndex = 0;
    for (std::size_t i = 0; i < px.size(); ++i) {
        std::uint32_t c = px[i] & 0xFFFFFFu;
        if (c != last) {
            auto it = slot.find(c);
            if (it == slot.end()) {
                if (out.colours.size() == 256) {
                    fits = false;
                    return;
                }
                it = slot.emplace(c, static_cast<GifByteType>(out.colours.size())).first;
                out.colours.push_back(c);
            }
            last = c;
            lastIndex = it->second;
        }
        out.index[i] = lastIndex;
    }
    fits = true;
}

// More than 256 colours: a fixed 6x7x6 colour cube, nearest level per
// channel. No dithering, so the result is the same on every run.
void CubePalette(const std::vector<std::uint32_t>& px, IndexedFrame& out) {
    constexpr int R = 6, G = 7, B = 6;
    out.colours.clear();
    for (int r = 0; r < R; ++r)
        for (int g = 0; g < G; ++g)
            for (int b = 0; b < B; ++b)
                out.colours.push_back(static_cast<std::uint32_t>((r * 255 / (R - 1)) << 16 |
                                                                 (g * 255 / (G - 1)) << 8 |
                                                                 (b * 255 / (B - 1))));
    auto level = [](unsigned v, int n) { return static_cast<int>((v * (n - 1) + 127) / 255); };
    out.index.resize(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
        std::uint32_t c = px[i];
        int r = level((c >> 16) & 0xFF, R), g = level((c >> 8) & 0xFF, G), b = level(c & 0xFF, B);
        out.index[i] = static_cast<GifByteType>((r * G + g) * B + b);
    }
}

class GifRecorder final : public Recorder {
public:
    GifRecorder(GifFileType* gif, std::unique_ptr<OutputFile> file) : gif_(gif), file_(std::move(file)) {}
    ~GifRecorder() override {
        if (gif_) {
            int err = 0;
            EGifCloseFile(gif_, &err);
        }
    }

    void Begin(const gdi::Surface& screen, std::uint64_t now) override {
        width_ = screen.width;
        height_ = screen.height;
        if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, nullptr) != GIF_OK)
            failed_ = true;
        RECT all{0, 0, static_cast<INT16>(width_), static_cast<INT16>(height_)};
        Capture(screen, all, now);
    }

    void Frame(const gdi::Surface& screen, const std::vector<RECT>& damage, std::uint64_t now) override {
        RECT box = BoundingBox(damage, width_, height_);
        if (box.right <= box.left || box.bottom <= box.top)
            return;
        if (pending_.valid && pending_.time == now) {
            // Another change at the same moment: one frame holds both.
            box.left = std::min(box.left, pending_.rc.left);
            box.top = std::min(box.top, pending_.rc.top);
            box.right = std::max(box.right, pending_.rc.right);
            box.bottom = std::max(box.bottom, pending_.rc.bottom);
            Capture(screen, box, now);
            return;
        }
        Flush(now);
        Capture(screen, box, now);
    }

    bool Finish(const gdi::Surface&, std::uint64_t now, std::string& error) override {
        Flush(now);
        int err = 0;
        int rc = EGifCloseFile(gif_, &err);
        gif_ = nullptr;
        if (rc != GIF_OK || failed_) {
            error = std::string("cannot write the GIF recording: ") +
                    (GifErrorString(err) ? GifErrorString(err) : "write error");
            return false;
        }
        return file_->Commit(error);
    }

private:
    void Capture(const gdi::Surface& screen, const RECT& rc, std::uint64_t now) {
        pending_.valid = true;
        pending_.time = now;
        pending_.rc = rc;
        int w = rc.right - rc.left;
        pending_.px.resize(static_cast<std::size_t>(w) * (rc.bottom - rc.top));
        auto out = pending_.px.begin();
        for (int y = rc.top; y < rc.bottom; ++y) {
            const std::uint32_t* row = screen.Row(y) + rc.left;
            out = std::copy(row, row + w, out);
        }
    }

    // Writes the pending frame, held until `next`. Delays are counted on the
    // centisecond grid of the platform clock, so rounding never adds up.
    void Flush(std::uint64_t next) {
        if (!pending_.valid || failed_)
            return;
        pending_.valid = false;
        std::uint64_t from = (pending_.time + 5) / 10, to = (next + 5) / 10;
        std::uint64_t delay = to > from ? to - from : 0;
        RECT rc = pending_.rc;
        WriteImage(rc, pending_.px, static_cast<int>(std::min<std::uint64_t>(delay, kMaxDelay)));
        // A pause longer than one frame can hold: more time on an unchanged pixel.
        for (delay -= std::min<std::uint64_t>(delay, kMaxDelay); delay > 0 && !failed_;) {
            int d = static_cast<int>(std::min<std::uint64_t>(delay, kMaxDelay));
            RECT one{rc.left, rc.top, static_cast<INT16>(rc.left + 1), static_cast<INT16>(rc.top + 1)};
            WriteImage(one, {pending_.px.front()}, d);
            delay -= static_cast<std::uint64_t>(d);
        }
    }

    void WriteImage(const RECT& rc, const std::vector<std::uint32_t>& px, int delay) {
        IndexedFrame frame;
        bool fits = false;
        ExactPalette(px, frame, fits);
        if (!fits)
            CubePalette(px, frame);
        // Graphic control: keep the frame when the next one is drawn
        // (disposal 1), the delay, no transparency.
        std::array<GifByteType, 4> gce{static_cast<GifByteType>(1 << 2),
                                       static_cast<GifByteType>(delay & 0xFF),
                                       static_cast<GifByteType>(delay >> 8), 0};
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, gce.data()) != GIF_OK) {
            failed_ = true;
            return;
        }
        int bits = 1;
        while ((1u << bits) < frame.colours.size())
            ++bits;
        ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
        if (!map) {
            failed_ = true;
            return;
        }
        for (int i = 0; i < map->ColorCount; ++i) {
            std::uint32_t c = i < static_cast<int>(frame.colours.size()) ? frame.colours[i] : 0;
            map->Colors[i] = GifColorType{static_cast<GifByteType>(c >> 16),
                                          static_cast<GifByteType>(c >> 8),
                                          static_cast<GifByteType>(c)};
        }
        int w = rc.right - rc.left, h = rc.bottom - rc.top;
        bool ok = EGifPutImageDesc(gif_, rc.left, rc.top, w, h, false, map) == GIF_OK;
        GifFreeMapObject(map);
        for (int y = 0; ok && y < h; ++y)
            ok = EGifPutLine(gif_, frame.index.data() + static_cast<std::size_t>(y) * w, w) == GIF_OK;
        if (!ok)
            failed_ = true;
    }

    GifFileType* gif_;
    std::unique_ptr<OutputFile> file_;  // where gif_ writes, until committed
    int width_ = 0, height_ = 0;
    bool failed_ = false;
    PendingFrame pending_;
};

// Keeps its own copy of the screen, brought up to date rectangle by
// rectangle, so the picture is the last frame the task showed.
class PngRecorder final : public Recorder {
public:
    explicit PngRecorder(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}
    void Begin(const gdi::Surface& screen, std::uint64_t) override {
        width_ = screen.width;
        height_ = screen.height;
        px_.assign(screen.px.begin(), screen.px.end());
    }
    void Frame(const gdi::Surface& screen, const std::vector<RECT>& damage, std::uint64_t) override {
        for (const RECT& rc : damage) {
            RECT box = BoundingBox({rc}, width_, height_);
            for (int y = box.top; y < box.bottom; ++y)
                std::copy(screen.Row(y) + box.left, screen.Row(y) + box.right,
                          px_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + box.left);
        }
    }
    bool Finish(const gdi::Surface&, std::uint64_t, std::string& error) override {
        return WritePng(file_->TempPath(), width_, height_, px_, error) && file_->Commit(error);
    }

private:
    std::unique_ptr<OutputFile> file_;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> px_;
};

bool HasExtension(const std::string& path, const char* ext) {
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ext;
}

}  // namespace

RECT BoundingBox(const std::vector<RECT>& rects, int width, int height) {
    int l = width, t = height, r = 0, b = 0;
    for (const RECT& rc : rects) {
        int cl = std::max<int>(rc.left, 0), ct = std::max<int>(rc.top, 0);
        int cr = std::min<int>(rc.right, width), cb = std::min<int>(rc.bottom, height);
        if (cr <= cl || cb <= ct)
            continue;
        l = std::min(l, cl);
        t = std::min(t, ct);
        r = std::max(r, cr);
        b = std::max(b, cb);
    }
    if (r <= l || b <= t)
        return RECT{0, 0, 0, 0};
    return RECT{static_cast<INT16>(l), static_cast<INT16>(t), static_cast<INT16>(r),
                static_cast<INT16>(b)};
}

std::unique_ptr<Recorder> Recorder::Open(const std::string& path, std::string& error) {
    bool png = HasExtension(path, ".png");
    if (!png && !HasExtension(path, ".gif")) {
        error = path + ": a recording is a .gif or a .png file";
        return nullptr;
    }
    // Made now, beside the target, so that a folder that cannot be written
    // stops the run early; the target itself is replaced only at the end.
    auto file = std::make_unique<OutputFile>();
    if (!file->Create(path, error))
        return nullptr;
    if (png)
        return std::make_unique<PngRecorder>(std::move(file));
    int err = 0;
    int fd = file->Release();
    GifFileType* gif = EGifOpenFileHandle(fd, &err);
    if (!gif) {
        close(fd);
        error = path + ": cannot be written";
        return nullptr;
    }
    EGifSetGifVersion(gif, true);
    return std::make_unique<GifRecorder>(gif, std::move(file));
}

}  // namespace w16::display
