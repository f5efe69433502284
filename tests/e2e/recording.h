// recording.h - reading what a headless run recorded: PNG pictures and
// animated GIFs played to their end; the usual saver run of the launcher's
// tests.
#pragma once

#include "e2e/launcher_run.h"
#include "platform/display/image_io.h"

#include <gif_lib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace launcher_test {

// Turns recorded files into plain pixel arrays that a test can inspect. PNG pictures are read and
// written whole, while a GIF is composed frame by frame onto one canvas, with its timing kept
// beside it. A failed read is recorded as a non-fatal gtest failure and the reader still returns,
// so callers should check the size before indexing pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;  // 0x00RRGGBB
    // Rows are stored top to bottom without padding, and nothing checks the range: with width 320,
    // At(5, 2) reads px[645].
    std::uint32_t At(int x, int y) const { return px[static_cast<std::size_t>(y) * width + x]; }
};

inline Picture ReadPngFile(const std::string& path) {
    Picture p;
    std::string error;
    w16::gdi::PixelVector px;
    if (!w16::display::ReadPng(path, p.width, p.height, px, error))
        ADD_FAILURE() << error;
    p.px.assign(px.begin(), px.end());
    return p;
}

// ASSERT_TRUE leaves only this function, so the caller carries on after a failed write.
inline void WritePngFile(const std::string& path, int w, int h, const std::vector<std::uint32_t>& px) {
    std::string error;
    ASSERT_TRUE(w16::display::WritePng(path, w, h, px, error)) << error;
}

// An animated GIF played to its end: the frames' boxes and delays, and the
// picture they leave.
struct Playback {
    int width = 0, height = 0;
    std::vector<GifImageDesc> frames;
    std::vector<int> delays;  // centiseconds
    int totalDelay = 0;
    Picture last;
    // Starts true and is cleared by a frame that relies on the global palette, so it also stays
    // true when no frame was read.
    bool everyFrameHasOwnPalette = true;
};

inline Playback PlayGif(const std::string& path) {
    Playback pb;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    // Opening reads only the header; the slurp loads the frames that the loop below walks. If it
    // fails, the handle is still open and has to be closed.
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "not a readable GIF: " << path;
        if (gif)
            DGifCloseFile(gif, &err);
        return pb;
    }
    pb.width = gif->SWidth;
    pb.height = gif->SHeight;
    pb.last.width = pb.width;
    pb.last.height = pb.height;
    pb.last.px.assign(static_cast<std::size_t>(pb.width) * pb.height, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& im = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        // A frame without a graphics control extension counts as delay 0.
        DGifSavedExtensionToGCB(gif, i, &gcb);
        pb.frames.push_back(im.ImageDesc);
        pb.delays.push_back(gcb.DelayTime);
        pb.totalDelay += gcb.DelayTime;
        const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
        if (!im.ImageDesc.ColorMap)
            pb.everyFrameHasOwnPalette = false;
        // Such a frame keeps its box and delay but leaves the canvas unchanged.
        if (!map)
            continue;
        for (int y = 0; y < im.ImageDesc.Height; ++y)
            for (int x = 0; x < im.ImageDesc.Width; ++x) {
                GifByteType idx = im.RasterBits[y * im.ImageDesc.Width + x];
                const GifColorType& c = map->Colors[idx];
                // Frame coordinates are shifted onto the canvas: Left 10, Top 2, x 3, y 1 at width
                // 320 gives index 973.
                pb.last.px[static_cast<std::size_t>(im.ImageDesc.Top + y) * pb.width +
                           im.ImageDesc.Left + x] =
                    static_cast<std::uint32_t>(c.Red) << 16 | c.Green << 8 | c.Blue;
            }
    }
    DGifCloseFile(gif, &err);
    return pb;
}

inline std::vector<std::string> SaverRun(Sandbox& box, const std::string& record,
                                  std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--screen", "320x240", "--record", box.Path(record)};
    // Extra options go before "/s", which stays last.
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("/s");
    return box.Args(args);
}

}  // namespace launcher_test
