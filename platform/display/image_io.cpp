// image_io.cpp - PNG reading and writing with libpng's simple API.
#include "display/image_io.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace w16::display {

// Works in two steps: the header first, whose size is checked against the limits and the length of
// the file, then the pixels. Each refusal after the header was read frees what libpng holds in
// image. width and height are set only on success, while px has already been resized when the
// pixel data turns out to be bad.
bool ReadPng(const std::string& path, int& width, int& height, gdi::PixelVector& px,
             std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": not a readable PNG picture (" + image.message + ")";
        return false;
    }
    // Pictures beyond this are not desktops; refuse rather than allocate gigabytes.
    std::uint64_t pixels = static_cast<std::uint64_t>(image.width) * image.height;
    // 32768x2048 has exactly kMaxPicturePixels pixels and passes; 32768x2049 is refused although
    // both sides are within their own limit.
    if (image.width == 0 || image.height == 0 || image.width > 32768 || image.height > 32768 ||
        pixels > kMaxPicturePixels) {
        png_image_free(&image);
        error = path + ": the picture is too large (" + std::to_string(image.width) + "x" +
                std::to_string(image.height) + "; at most " + std::to_string(kMaxPicturePixels) +
                " pixels)";
        return false;
    }
    // Compressed rows cannot be smaller than this, even at one bit a pixel
    // and the best deflate can do (about 1:1032): a header that promises
    // far more than the file holds is refused before anything is allocated.
    struct stat st;
    // One filter byte and the packed bits of a row. For 8192x8192 that is 1 + 1024 = 1025 bytes a
    // row, 8396800 in all, so a file under 8136 bytes is refused.
    std::uint64_t rowBytes = 1 + (static_cast<std::uint64_t>(image.width) + 7) / 8;
    std::uint64_t leastBytes = rowBytes * image.height / 1032;
    if (stat(path.c_str(), &st) != 0 || static_cast<std::uint64_t>(st.st_size) < leastBytes) {
        png_image_free(&image);
        error = path + ": the file is too short for a " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " picture";
        return false;
    }
    image.format = PNG_FORMAT_BGRA;  // little-endian words 0xAARRGGBB
    px.assign(pixels, 0);
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
        error = path + ": cannot be read (" + image.message + ")";
        png_image_free(&image);
        return false;
    }
    for (std::uint32_t& p : px)
        p &= 0xFFFFFFu;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

// Repacks the 0x00RRGGBB words into three bytes a pixel, red first, as PNG_FORMAT_RGB wants them.
// If px is shorter than width x height the rest stays black; pixels beyond that size are ignored.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint32_t>& px,
              std::string& error) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < px.size() && i * 3 + 2 < rgb.size(); ++i) {
        rgb[i * 3] = static_cast<std::uint8_t>(px[i] >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(px[i] >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(px[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = path + ": cannot be written (" + image.message + ")";
        return false;
    }
    return true;
}

gdi::PixelVector CoverScreen(gdi::PixelVector px, int srcWidth, int srcHeight, int width,
                                       int height) {
    if (srcWidth == width && srcHeight == height && px.size() == static_cast<std::size_t>(width) * height)
        return px;  // already the screen's size: taken as it is
    if (srcWidth <= 0 || srcHeight <= 0)
        return gdi::PixelVector(static_cast<std::size_t>(width) * height, 0);
    gdi::PixelVector out(static_cast<std::size_t>(width) * height);  // every pixel is written below
    // The larger ratio fills both directions. A 1600x1200 picture on a 1920x1200 screen gets
    // max(1.2, 1.0) = 1.2, so 1600x1000 source pixels show: x0 is 0 and y0 is 100, which cuts 100
    // rows at the top and 100 at the bottom.
    double scale = std::max(static_cast<double>(width) / srcWidth,
                            static_cast<double>(height) / srcHeight);
    double x0 = (srcWidth - width / scale) / 2, y0 = (srcHeight - height / scale) / 2;
    std::vector<int> column(static_cast<std::size_t>(width));
    // Each screen pixel takes the one source pixel under its centre, hence the 0.5; nothing is
    // blended. The columns are the same for every row, so they are worked out once. The clamp
    // keeps rounding from stepping outside the picture.
    for (int x = 0; x < width; ++x)
        column[x] = std::clamp(static_cast<int>(x0 + (x + 0.5) / scale), 0, srcWidth - 1);
    for (int y = 0; y < height; ++y) {
        int sy = std::clamp(static_cast<int>(y0 + (y + 0.5) / scale), 0, srcHeight - 1);
        const std::uint32_t* src = px.data() + static_cast<std::size_t>(sy) * srcWidth;
        std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            dst[x] = src[column[x]];
    }
    return out;
}

}  // namespace w16::display
