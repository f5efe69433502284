// draw_stock_icons.cpp - draws the platform's stock icons (IDI_APPLICATION,
// IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK), 32x32 in the 16
// standard colours with hard edges and a grey drop shadow, and writes them
// as the table that platform/gdi/icon.cpp builds them from: one text row
// per pixel row, a hex digit per pixel indexing the colour table, '.' where
// the icon is transparent.
//
//   g++ -std=c++20 -O2 -o draw_stock_icons draw_stock_icons.cpp &&
//   ./draw_stock_icons ../../platform/gdi/stock_icons.inc
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32;

// The 16 colours of the classic display.
enum Colour : std::uint8_t {
    Black = 0,
    Maroon = 1,
    Grey = 8,
    Silver = 7,
    Red = 9,
    Yellow = 11,
    Blue = 12,
    White = 15,
    Olive = 3,
    Navy = 4,
    None = 0xFF,
};

constexpr std::array<std::array<std::uint8_t, 3>, 16> kColourTable{{
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

using Grid = std::array<std::array<std::uint8_t, kSize>, kSize>;  // [y][x]
using Shape = std::function<bool(double x, double y)>;

// A pixel belongs to a shape when at least half of its 4x4 samples do: hard
// edges, no grey steps.
bool Covers(const Shape& s, int x, int y) {
    int n = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) n += s(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
    return n >= 8;
}

struct Icon {
    Grid px;
    Icon() {
        for (auto& row : px) row.fill(None);
    }
    void Fill(const Shape& s, std::uint8_t c) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (Covers(s, x, y)) px[y][x] = c;
    }
    // The shape in `fill` with a one-pixel `edge` where a 4-neighbour lies
    // outside it, over a shadow of it two pixels down and right.
    void Solid(const Shape& s, std::uint8_t fill, std::uint8_t edge) {
        Fill([&](double x, double y) { return s(x - 2, y - 2); }, Grey);
        std::array<std::array<bool, kSize>, kSize> in{};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) in[y][x] = Covers(s, x, y);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (!in[y][x]) continue;
                bool rim = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1 || !in[y][x - 1] ||
                           !in[y][x + 1] || !in[y - 1][x] || !in[y + 1][x];
                px[y][x] = rim ? edge : fill;
            }
    }
};

Shape Disc(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
}

Shape Box(double l, double t, double r, double b) {
    return [=](double x, double y) { return x >= l && x < r && y >= t && y < b; };
}

// Points within `half` of the segment from (x0, y0) to (x1, y1).
Shape Bar(double x0, double y0, double x1, double y1, double half) {
    return [=](double x, double y) {
        double vx = x1 - x0, vy = y1 - y0;
        double t = std::clamp(((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
        return std::hypot(x0 + t * vx - x, y0 + t * vy - y) <= half;
    };
}

// A ring from angle a0 to a1 (radians, clockwise from the right, y down).
Shape Arc(double cx, double cy, double r, double half, double a0, double a1) {
    return [=](double x, double y) {
        double d = std::hypot(x - cx, y - cy);
        if (std::fabs(d - r) > half) return false;
        double a = std::atan2(y - cy, x - cx);
        while (a < a0) a += 2 * M_PI;
        return a <= a1;
    };
}

Shape Triangle(double ax, double ay, double bx, double by, double cx, double cy) {
    return [=](double x, double y) {
        auto side = [&](double px, double py, double qx, double qy) {
            return (qx - px) * (y - py) - (qy - py) * (x - px);
        };
        double s1 = side(ax, ay, bx, by), s2 = side(bx, by, cx, cy), s3 = side(cx, cy, ax, ay);
        return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    };
}

Shape Either(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

// A window: black frame, navy caption with a grey system-menu box, white client.
Icon Application() {
    Icon ic;
    ic.Solid(Box(2, 4, 28, 27), White, Black);
    ic.Fill(Box(3, 5, 27, 9), Navy);
    ic.Fill(Box(3, 5, 7, 9), Silver);
    ic.Fill(Box(4, 6, 6, 7), White);
    ic.Fill(Box(3, 9, 27, 10), Black);
    return ic;
}

// Stop: a red disc with a darker lower rim and a white cross.
Icon Hand() {
    Icon ic;
    ic.Solid(Disc(15, 15, 14), Red, Black);
    ic.Fill([](double x, double y) { return Disc(15, 15, 12.8)(x, y) && !Disc(14, 14, 12.8)(x, y); }, Maroon);
    ic.Fill(Either(Bar(9.5, 9.5, 20.5, 20.5, 2.0), Bar(20.5, 9.5, 9.5, 20.5, 2.0)), White);
    return ic;
}

// Warning: a yellow triangle holding a black exclamation mark.
Icon Exclamation() {
    Icon ic;
    ic.Solid(Triangle(15, 1, 0.5, 28, 29.5, 28), Yellow, Black);
    ic.Fill([](double x, double y) { return y >= 8 && y < 20 && std::fabs(x - 15) <= 2.0 - (y - 8) / 12.0; }, Black);
    ic.Fill(Box(13, 22, 17, 26), Black);
    return ic;
}

// Information: a white disc with a blue "i".
Icon Asterisk() {
    Icon ic;
    ic.Solid(Disc(15, 15, 14), White, Black);
    ic.Fill(Disc(15.5, 8, 2.3), Blue);
    ic.Fill(Box(14, 12, 18, 23), Blue);
    ic.Fill(Box(12, 12, 14, 14), Blue);
    ic.Fill(Box(12, 22, 20, 24), Blue);
    return ic;
}

// Question: a white disc with a blue question mark.
Icon Question() {
    Icon ic;
    ic.Solid(Disc(15, 15, 14), White, Black);
    ic.Fill(Arc(15.5, 11, 5, 1.7, -M_PI * 1.05, M_PI * 0.45), Blue);
    ic.Fill(Bar(16.8, 15.8, 15.5, 17.5, 1.7), Blue);
    ic.Fill(Box(14, 17, 18, 20), Blue);
    ic.Fill(Box(14, 22, 18, 26), Blue);
    return ic;
}

void Write(FILE* f, int id, const char* name, const Icon& ic) {
    std::fprintf(f, "    {%d,  // %s\n     {\n", id, name);
    for (const auto& row : ic.px) {
        std::string s;
        for (std::uint8_t c : row) s += c == None ? '.' : "0123456789ABCDEF"[c];
        std::fprintf(f, "         \"%s\",\n", s.c_str());
    }
    std::fprintf(f, "     }},\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s stock_icons.inc\n", argv[0]);
        return 2;
    }
    FILE* f = std::fopen(argv[1], "w");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f,
                 "// stock_icons.inc - written by resources/art/draw_stock_icons.cpp\n"
                 "// (resources/art/make_stock_icons.sh); do not edit by hand.\n"
                 "// The colour table, then each icon: 32 rows of 32 pixels, a hex digit\n"
                 "// indexing the table, '.' transparent.\n"
                 "#ifdef STOCK_ICON_COLOURS\n");
    for (const auto& c : kColourTable) std::fprintf(f, "    0x%02X%02X%02X,\n", c[0], c[1], c[2]);
    std::fprintf(f, "#else\n");
    Write(f, 32512, "IDI_APPLICATION", Application());
    Write(f, 32513, "IDI_HAND", Hand());
    Write(f, 32514, "IDI_QUESTION", Question());
    Write(f, 32515, "IDI_EXCLAMATION", Exclamation());
    Write(f, 32516, "IDI_ASTERISK", Asterisk());
    std::fprintf(f, "#endif\n");
    return std::fclose(f) == 0 ? 0 : 1;
}
