// image_io.h - PNG files for the displays: the desktop picture in, the last
// frame of a recording out; and fitting a picture to the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace w16::display {

// 0x00RRGGBB pixels, rows top to bottom; alpha is dropped.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& px,
             std::string& error);
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& px,
              std::string& error);
// Creates (or truncates) a file, to learn early whether it can be written.
bool TouchFile(const std::string& path, std::string& error);

// The picture scaled to cover width x height, keeping its proportions, and
// the overhang cropped equally on both sides; a picture of the screen's
// size is handed back as it is, without a copy.
std::vector<std::uint32_t> CoverScreen(std::vector<std::uint32_t> px, int srcWidth, int srcHeight, int width,
                                       int height);

}  // namespace w16::display
