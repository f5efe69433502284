// draw_icon.cpp - draws the program icon, a crawler facing left on a
// checkerboard of dark cyan and transparent pixels, and writes it as a
// 32x32, 16-colour icon file with one image.
//
//   g++ -std=c++20 -O2 -o draw_icon draw_icon.cpp && ./draw_icon zorbel.ico
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 32;

// Indices into the standard 16-colour table below.
enum Colour : std::uint8_t {
    Black = 0,
    DarkRed = 1,
    Olive = 3,
    DarkCyan = 6,
    Red = 9,
    White = 15,
    None = 0xFF,  // nothing drawn: the checkerboard shows
};

constexpr std::array<std::array<std::uint8_t, 3>, 16> kColourTable{{
    {0, 0, 0},       {192, 0, 0},   {0, 192, 0},   {192, 192, 0},
    {0, 0, 192},     {192, 0, 192}, {0, 192, 192}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

using Grid = std::array<std::array<std::uint8_t, kSize>, kSize>;  // [y][x]
using Mask = std::array<std::array<bool, kSize>, kSize>;

constexpr double kPi = 3.14159265358979323846;

bool InEllipse(double x, double y, double cx, double cy, double rx, double ry)
{
    double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

double DistanceToSegment(double x, double y, double x0, double y0, double x1, double y1)
{
    double vx = x1 - x0, vy = y1 - y0;
    double t = ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy);
    t = std::fmax(0.0, std::fmin(1.0, t));
    double px = x0 + t * vx - x, py = y0 + t * vy - y;
    return std::sqrt(px * px + py * py);
}

// A pixel of `inside` is an edge when a 4-neighbour is outside it.
bool IsEdge(const Mask& inside, int x, int y)
{
    static const int kStep[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& s : kStep) {
        int nx = x + s[0], ny = y + s[1];
        if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize || !inside[ny][nx])
            return true;
    }
    return false;
}

// Shell: a disc with a spiral of about two turns winding in to its centre.
constexpr double kShellX = 19.5, kShellY = 12.5, kShellR = 9.7;

bool OnSpiral(double x, double y)
{
    double dx = x - kShellX, dy = y - kShellY;
    double r = std::sqrt(dx * dx + dy * dy);
    double theta = std::atan2(dy, dx);
    if (theta < 0)
        theta += 2 * kPi;
    const double pitch = 3.2;  // pixels between turns
    for (int turn = 0; turn < 4; turn++) {
        double rs = pitch * (theta + 2 * kPi * turn) / (2 * kPi);
        if (rs > kShellR - 2.0)
            break;
        if (std::fabs(r - rs) < 0.6)
            return true;
    }
    return false;
}

bool IsHighlight(double x, double y)
{
    double dx = x - kShellX, dy = y - kShellY;
    double r = std::sqrt(dx * dx + dy * dy);
    double deg = std::atan2(dy, dx) * 180.0 / kPi;  // y grows downwards
    bool arc = r > 6.8 && r < 8.2 && deg > -155.0 && deg < -105.0;
    bool glint = r > 6.8 && r < 8.2 && deg > -178.0 && deg < -166.0;
    return arc || glint;
}

Grid Draw()
{
    Mask body{}, shell{};
    for (int y = 0; y < kSize; y++) {
        for (int x = 0; x < kSize; x++) {
            double px = x + 0.5, py = y + 0.5;
            // The foot runs under the shell and tapers to a tail at the right;
            // the head rises at the left.
            bool foot = InEllipse(px, py, 16.0, 25.5, 14.5, 3.6);
            bool head = InEllipse(px, py, 6.5, 20.5, 4.6, 5.8);
            bool stalks = DistanceToSegment(px, py, 4.5, 17.0, 2.5, 6.0) < 1.1 ||
                          DistanceToSegment(px, py, 8.0, 17.0, 8.5, 5.0) < 1.1;
            bool eyes = InEllipse(px, py, 2.5, 5.0, 2.0, 2.0) ||
                        InEllipse(px, py, 8.5, 4.0, 2.0, 2.0);
            body[y][x] = foot || head || stalks || eyes;
            shell[y][x] = InEllipse(px, py, kShellX, kShellY, kShellR, kShellR);
        }
    }

    Grid g;
    for (int y = 0; y < kSize; y++) {
        for (int x = 0; x < kSize; x++) {
            double px = x + 0.5, py = y + 0.5;
            std::uint8_t c = None;
            if (body[y][x])
                c = IsEdge(body, x, y) ? Black : Olive;
            if (shell[y][x]) {
                if (IsEdge(shell, x, y))
                    c = Black;
                else if (IsHighlight(px, py))
                    c = White;
                else
                    c = OnSpiral(px, py) ? DarkRed : Red;
            }
            g[y][x] = c;
        }
    }
    // The eyes are black balls with a white glint; the mouth a short line.
    for (auto [x, y] : {std::pair{1, 4}, {7, 3}})
        g[y][x] = White;
    for (auto [x, y] : {std::pair{2, 23}, {3, 23}, {4, 24}})
        g[y][x] = Black;
    return g;
}

void Put16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& out, unsigned long v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, (v >> 16) & 0xFFFF);
}

// The icon image: header, colour table, 4-bit pixels and the AND mask, rows
// bottom-up. Background squares of one colour are dark cyan, of the other
// transparent (mask bit set, pixel black).
std::vector<std::uint8_t> IconImage(const Grid& g)
{
    std::vector<std::uint8_t> img;
    Put32(img, 40);
    Put32(img, kSize);
    Put32(img, kSize * 2);  // the pixels and the mask
    Put16(img, 1);
    Put16(img, 4);
    Put32(img, 0);
    Put32(img, kSize * kSize / 2 + kSize * kSize / 8);
    Put32(img, 0);
    Put32(img, 0);
    Put32(img, 0);
    Put32(img, 0);
    for (const auto& rgb : kColourTable) {
        img.push_back(rgb[2]);
        img.push_back(rgb[1]);
        img.push_back(rgb[0]);
        img.push_back(0);
    }
    auto pixel = [&](int x, int y) -> std::uint8_t {
        if (g[y][x] != None)
            return g[y][x];
        return (x + y) % 2 == 0 ? DarkCyan : Black;
    };
    auto transparent = [&](int x, int y) { return g[y][x] == None && (x + y) % 2 == 1; };
    for (int y = kSize - 1; y >= 0; y--)
        for (int x = 0; x < kSize; x += 2)
            img.push_back(static_cast<std::uint8_t>(pixel(x, y) << 4 | pixel(x + 1, y)));
    for (int y = kSize - 1; y >= 0; y--) {
        for (int x = 0; x < kSize; x += 8) {
            std::uint8_t bits = 0;
            for (int b = 0; b < 8; b++)
                if (transparent(x + b, y))
                    bits |= static_cast<std::uint8_t>(0x80 >> b);
            img.push_back(bits);
        }
    }
    return img;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.ico\n", argv[0]);
        return 2;
    }
    std::vector<std::uint8_t> image = IconImage(Draw());
    std::vector<std::uint8_t> file;
    Put16(file, 0);  // reserved
    Put16(file, 1);  // an icon
    Put16(file, 1);  // one image
    file.push_back(kSize);
    file.push_back(kSize);
    file.push_back(16);  // colours
    file.push_back(0);
    Put16(file, 1);  // planes
    Put16(file, 4);  // bits per pixel
    Put32(file, image.size());
    Put32(file, 6 + 16);
    file.insert(file.end(), image.begin(), image.end());

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size()) {
        std::perror(argv[1]);
        if (f)
            std::fclose(f);
        return 1;
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
