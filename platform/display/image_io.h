// image_io.h - PNG files for the displays: the desktop picture in, the last
// frame of a recording out; and fitting a picture to the screen.
#pragma once

#include "gdi/device.h"

#include <cstdint>
#include <string>
#include <vector>

namespace w16::display {

// The largest picture read: 8192x8192, more than any desktop shows.
constexpr std::uint64_t kMaxPicturePixels = 8192ull * 8192;

// 0x00RRGGBB pixels, rows top to bottom; alpha is dropped. A picture over
// kMaxPicturePixels, or a file too short to hold the picture its header
// promises, is refused before its pixels are allocated.
bool ReadPng(const std::string& path, int& width, int& height, gdi::PixelVector& px,
             std::string& error);
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& px,
              std::string& error);

// The picture scaled to cover width x height, keeping its proportions, and
// the overhang cropped equally on both sides; a picture of the screen's
// size is handed back as it is, without a copy.
gdi::PixelVector CoverScreen(gdi::PixelVector px, int srcWidth, int srcHeight, int width,
                                       int height);

}  // namespace w16::display
