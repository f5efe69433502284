// draw_crawlers.cpp - draws the crawler's 24 bitmaps: for each heading and
// frame an image, its mask and the trail stamp left around its tail.
//
// usage: draw_crawlers <dib folder> [preview.png]
//
// The creature is built from a few shapes evaluated at pixel centres: a
// soft body (a chain of discs along a centre line, cut flat at the sole),
// a coiled shell (a spiral with whorl lines and dark red bands), two eye
// stalks with knobs and a pair of short feelers. Everything is drawn for
// the left-facing heading and mirrored for the right-facing one; the
// right-facing creature carries its shell lower, so that it bulges below
// the body line. Only black, dark red, dark yellow and light grey are used.
//
// The output is deterministic: the speckles and the trail come from a
// fixed-seed generator.

#include <png.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 162;
constexpr int kHeight = 65;
constexpr int kRowBytes = 84;  // 162 four-bit pixels, padded to 4 bytes
constexpr int kBitsBytes = kRowBytes * kHeight;
constexpr int kOffBits = 14 + 40 + 64;
constexpr int kFileBytes = kOffBits + kBitsBytes;

enum : uint8_t { kBlack = 0, kDarkRed = 1, kDarkYellow = 3, kLightGrey = 7, kWhite = 15 };

// RGB of the 16-colour table: dark colours at 191, light grey at 192.
constexpr std::array<std::array<uint8_t, 3>, 16> kPalette = {{
    {0, 0, 0},       {191, 0, 0},   {0, 191, 0},   {191, 191, 0},
    {0, 0, 191},     {191, 0, 191}, {0, 191, 191}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

using Plane = std::array<std::array<uint8_t, kWidth>, kHeight>;

// Which shape a pixel belongs to; later shapes lie in front of earlier ones.
enum Part : uint8_t { kNone, kBody, kFeeler, kStalk, kKnob, kShell };

struct Frame {
    Plane image{};
    Plane mask{};
    Plane trail{};
    std::array<std::array<Part, kWidth>, kHeight> part{};
    std::array<std::array<uint8_t, kWidth>, kHeight> depth{};  // larger lies in front
    double tailTipY = 0;
};

// A small generator of our own so the art never depends on the library's.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed) {}
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }
};

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

double Smooth(double t)
{
    t = std::fmin(1.0, std::fmax(0.0, t));
    return t * t * (3 - 2 * t);
}

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    double vx = bx - ax, vy = by - ay;
    double t = ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy);
    t = std::fmin(1.0, std::fmax(0.0, t));
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// The layout of one frame of the left-facing creature. `pull` runs from
// 0 (stretched) to 1 (contracted); `lift` moves the body up and `shellDrop`
// moves the shell down relative to it.
struct Layout {
    double pull;
    double headX;      // leftmost point of the head
    double bodyY;      // centre line of the body under the shell
    double soleY;      // the flat sole
    double tailX;      // the tail tip, fixed
    double tailY;      // the tail tip's row
    double shellX, shellY;
    double bodyRadius;
};

Layout MakeLayout(int frame, int heading)
{
    Layout l{};
    l.pull = frame / 3.0;
    double lift = heading ? 12.0 : 0.0;
    l.headX = 4.0 + 17.0 * l.pull;
    l.bodyRadius = 10.0 + 0.9 * l.pull;  // contracting makes the body fuller
    l.bodyY = 48.5 - 1.2 * l.pull - lift;
    l.soleY = 58.5 - lift;
    l.tailX = 157.5;
    l.tailY = 53.0 - 1.1 * frame - lift;
    l.shellX = 99.0 + 1.5 * l.pull;
    l.shellY = (heading ? 36.5 : 27.0) - 1.0 * l.pull;
    return l;
}

// The body as a chain of discs: head, neck, trunk and a tapering tail.
struct Disc {
    double x, y, r;
};

std::vector<Disc> BodyDiscs(const Layout& l)
{
    std::vector<Disc> discs;
    double headR = 10.5 + 0.6 * l.pull;
    double headCx = l.headX + headR;
    double headCy = l.bodyY - 3.5 - 0.8 * l.pull;
    double trunkEnd = 122.0;
    for (int i = 0; i <= 400; ++i) {
        double t = i / 400.0;
        double x = Lerp(headCx, l.tailX, t);
        double y, r;
        if (x < trunkEnd) {
            double u = (x - headCx) / (trunkEnd - headCx);
            // the head sits a little higher, the neck dips, the trunk is level
            y = Lerp(headCy, l.bodyY, Smooth(u * 2.2));
            double neck = std::exp(-std::pow((u - 0.32) / 0.16, 2));
            r = Lerp(headR, l.bodyRadius, Smooth(u * 3.0)) - 0.7 * neck;
        } else {
            double u = (x - trunkEnd) / (l.tailX - trunkEnd);
            y = Lerp(l.bodyY, l.tailY, Smooth(u));
            r = l.bodyRadius * std::pow(1.0 - u, 0.85) + 0.35;
        }
        discs.push_back({x, y, r});
    }
    return discs;
}

bool InBody(const std::vector<Disc>& discs, const Layout& l, double x, double y)
{
    for (const Disc& d : discs) {
        double dx = x - d.x, dy = y - d.y;
        if (dx * dx + dy * dy <= d.r * d.r) {
            // a flat sole, except where the tail lifts off the ground
            return y <= l.soleY || d.y + 0.5 > l.soleY;
        }
    }
    return false;
}

// The shell: an opening spiral. The whorl coordinate w counts whorls from
// the centre; the shell ends where w reaches kWhorls, so the last whorl
// widens towards the opening, which faces down towards the head.
constexpr double kWhorlSpacing = 6.4;
constexpr double kWhorls = 3.0;
constexpr double kInnerRadius = 2.2;

double ShellAngle(double dx, double dy)
{
    // Angle from the opening's direction (down and a little forward),
    // growing clockwise on screen as the whorls open out.
    double a = std::atan2(dy, dx) - std::atan2(1.0, -0.35);
    while (a < 0) a += 2 * M_PI;
    while (a >= 2 * M_PI) a -= 2 * M_PI;
    return a;
}

double WhorlCoordinate(double dx, double dy)
{
    double r = std::hypot(dx, dy);
    return (r - kInnerRadius) / kWhorlSpacing - ShellAngle(dx, dy) / (2 * M_PI);
}

bool InShell(const Layout& l, double x, double y)
{
    double dx = (x - l.shellX) * 0.94, dy = (y - l.shellY) * 1.04;
    return WhorlCoordinate(dx, dy) < kWhorls;
}

// Eye stalks and feelers are segments with a thickness; the stalks end in
// knobs. The far stalk stands a little behind and is shorter.
struct Stalk {
    double ax, ay, bx, by;
    double cx = 0, cy = 0;  // control point of a curved stalk; 0 for a straight one
};

// Distance to a stalk: a quadratic curve from a through c to b, walked in
// short straight pieces.
double DistanceToStalk(const Stalk& s, double x, double y)
{
    if (s.cx == 0 && s.cy == 0) return DistanceToSegment(x, y, s.ax, s.ay, s.bx, s.by);
    double best = 1e9, px = s.ax, py = s.ay;
    for (int i = 1; i <= 16; ++i) {
        double t = i / 16.0, u = 1 - t;
        double qx = u * u * s.ax + 2 * u * t * s.cx + t * t * s.bx;
        double qy = u * u * s.ay + 2 * u * t * s.cy + t * t * s.by;
        best = std::fmin(best, DistanceToSegment(x, y, px, py, qx, qy));
        px = qx;
        py = qy;
    }
    return best;
}

std::array<Stalk, 2> EyeStalks(const Layout& l, int heading)
{
    double baseY = l.bodyY - 12.0 - 0.8 * l.pull;
    double reach = (heading ? 21.0 : 29.0) - 7.0 * l.pull;  // stalks draw in a little too
    double near = l.headX + 9.0, far = l.headX + 14.0;
    double nearTipX = near - 8.5 + 2.5 * l.pull, farTipX = far - 3.0 + 1.5 * l.pull;
    return {{{near, baseY, nearTipX, baseY - reach, near - 1.0, baseY - reach * 0.55},
             {far, baseY, farTipX, baseY - reach + 4.0, far + 1.0, baseY - reach * 0.5}}};
}

std::array<Stalk, 2> Feelers(const Layout& l)
{
    double y = l.bodyY - 1.0;
    return {{{l.headX + 4.0, y, l.headX - 2.5 + 1.5 * l.pull, y + 5.5},
             {l.headX + 6.0, y + 1.5, l.headX + 0.5 + 1.5 * l.pull, y + 7.5}}};
}

// The top of the body in a column, or a large value where there is none.
double BodyTop(const std::vector<Disc>& discs, double x)
{
    double top = 1e9;
    for (const Disc& d : discs) {
        double dx = x - d.x;
        if (std::fabs(dx) < d.r) top = std::fmin(top, d.y - std::sqrt(d.r * d.r - dx * dx));
    }
    return top;
}

// The left-facing creature carries its shell on its back: the lower part
// of the shell sinks behind the body's flank. The right-facing one carries
// it on the near side, in front of the body.
bool BodyCoversShell(const std::vector<Disc>& body, int heading, double x, double y)
{
    return heading == 0 && y >= BodyTop(body, x) + 5.0;
}

Part PartAt(const Layout& l, const std::vector<Disc>& body, int heading, double x, double y)
{
    if (InShell(l, x, y) && !(InBody(body, l, x, y) && BodyCoversShell(body, heading, x, y)))
        return kShell;
    for (const Stalk& s : EyeStalks(l, heading)) {
        if (std::hypot(x - s.bx, y - s.by) <= 3.1) return kKnob;
        if (DistanceToStalk(s, x, y) <= 1.05) return kStalk;
    }
    if (InBody(body, l, x, y)) return kBody;
    for (const Stalk& s : Feelers(l)) {
        if (DistanceToSegment(x, y, s.ax, s.ay, s.bx, s.by) <= 0.8) return kFeeler;
    }
    return kNone;
}

// Colours inside the shell: a light grey line between whorls, a dark red
// band in the middle of each whorl, black between them.
uint8_t ShellColour(const Layout& l, double x, double y)
{
    double dx = (x - l.shellX) * 0.94, dy = (y - l.shellY) * 1.04;
    if (std::hypot(dx, dy) < 1.3) return kLightGrey;  // the apex
    double w = WhorlCoordinate(dx, dy);
    double f = (w - std::floor(w)) * kWhorlSpacing;
    if (f < 1.0) return kLightGrey;
    if (f > 2.2 && f < 4.2) return kDarkRed;
    return kBlack;
}

bool Inside(const Frame& fr, int x, int y)
{
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight && fr.part[y][x] != kNone;
}

void DrawFrame(Frame& fr, int frame, int heading)
{
    Layout l = MakeLayout(frame, heading);
    std::vector<Disc> body = BodyDiscs(l);
    fr.tailTipY = l.tailY;

    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Part p = PartAt(l, body, heading, x + 0.5, y + 0.5);
            fr.part[y][x] = p;
            fr.depth[y][x] = uint8_t(p);
            if (p == kBody && BodyCoversShell(body, heading, x + 0.5, y + 0.5))
                fr.depth[y][x] = kShell + 1;
        }

    Random speckle(0x5EED0000u + frame);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Part p = fr.part[y][x];
            uint8_t c = kBlack;
            if (p == kNone) {
                fr.image[y][x] = kBlack;
                continue;
            }
            bool edge = !Inside(fr, x - 1, y) || !Inside(fr, x + 1, y) || !Inside(fr, x, y - 1) ||
                        !Inside(fr, x, y + 1);
            // where one shape lies in front of another, the front one is outlined
            bool front = false;
            for (auto [ox, oy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                int nx = x + ox, ny = y + oy;
                if (!Inside(fr, nx, ny) || fr.part[ny][nx] == p) continue;
                if (fr.depth[ny][nx] < fr.depth[y][x] && p != kKnob) front = true;
            }
            if (p == kShell) {
                c = (edge || front) ? uint8_t(kLightGrey) : ShellColour(l, x + 0.5, y + 0.5);
            } else if (p == kStalk || p == kFeeler) {
                c = kLightGrey;
            } else if (p == kKnob) {
                c = edge ? kLightGrey : kBlack;
            } else {  // body
                if (edge || front) {
                    c = kLightGrey;
                } else {
                    // dark yellow speckles in a band along the sole, thinning upwards
                    double above = l.soleY - (y + 0.5);
                    if (x + 0.5 > l.tailX - 28) above = (l.tailY + 4.0) - (y + 0.5) + 1.5;
                    double chance = above < 1.0 ? 0.0 : 0.7 * std::exp(-(above - 1.0) / 2.0);
                    c = speckle.Unit() < chance ? kDarkYellow : kBlack;
                }
            }
            fr.image[y][x] = c;
        }
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) fr.mask[y][x] = fr.part[y][x] == kNone ? kWhite : kBlack;
}

bool RowHasTrail(const Frame& fr, int y)
{
    for (int x = 0; x < kWidth; ++x)
        if (fr.trail[y][x]) return true;
    return false;
}

// The trail stamp: loose single white pixels around the tail tip, about
// half of them under the tail and half beside it, denser near the tail.
void DrawTrail(Frame& fr, int frame, int heading)
{
    int top = int(std::lround(fr.tailTipY)) - 10;
    int bottom = top + 18;
    int limitTop = heading ? 25 : 33, limitBottom = heading ? 48 : 60;
    if (top < limitTop) top = limitTop;
    if (bottom > limitBottom) bottom = limitBottom;
    int left = heading ? 0 : 129, right = heading ? 32 : 161;
    Random rnd(0x7A11u + 16u * heading + frame);
    int wantInside = 60 + frame % 2, wantOutside = 60 - frame;
    int inside = 0, outside = 0;
    for (int tries = 0; tries < 200000 && (inside < wantInside || outside < wantOutside); ++tries) {
        int x = left + int(rnd.Unit() * (right - left + 1));
        int y = top + int(rnd.Unit() * (bottom - top + 1));
        if (fr.trail[y][x]) continue;
        bool clear = true;
        // single pixels: none touches another side by side or one above the other
        for (auto [ox, oy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            int nx = x + ox, ny = y + oy;
            if (nx >= 0 && ny >= 0 && nx < kWidth && ny < kHeight && fr.trail[ny][nx]) clear = false;
        }
        if (!clear) continue;
        bool under = fr.part[y][x] != kNone;
        if (under && inside >= wantInside) continue;
        if (!under && outside >= wantOutside) continue;
        // denser along the tail's line, thinning out above and below it, so
        // that the band of trail left on the screen has soft edges
        bool edgeRow = y == top || y == bottom;
        double dy = (y + 0.5 - fr.tailTipY) / 5.0;
        if (!edgeRow && rnd.Unit() > std::exp(-dy * dy)) continue;
        if (edgeRow && (under || RowHasTrail(fr, y))) continue;
        fr.trail[y][x] = kWhite;
        (under ? inside : outside)++;
    }
}

void Mirror(Frame& fr)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            std::swap(fr.image[y][x], fr.image[y][kWidth - 1 - x]);
            std::swap(fr.mask[y][x], fr.mask[y][kWidth - 1 - x]);
            std::swap(fr.part[y][x], fr.part[y][kWidth - 1 - x]);
        }
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

bool WriteDib(const std::string& path, const Plane& plane)
{
    std::vector<uint8_t> b(kFileBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, kFileBytes);
    Put32(b, 10, kOffBits);
    Put32(b, 14, 40);
    Put32(b, 18, kWidth);
    Put32(b, 22, kHeight);
    Put16(b, 26, 1);
    Put16(b, 28, 4);
    for (int i = 0; i < 16; ++i) {
        b[54 + 4 * i] = kPalette[i][2];
        b[54 + 4 * i + 1] = kPalette[i][1];
        b[54 + 4 * i + 2] = kPalette[i][0];
    }
    for (int y = 0; y < kHeight; ++y) {
        size_t row = kOffBits + size_t(kHeight - 1 - y) * kRowBytes;  // bottom row first
        for (int x = 0; x < kWidth; ++x) {
            uint8_t v = plane[y][x] & 0x0F;
            b[row + x / 2] |= (x % 2) ? v : uint8_t(v << 4);
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

// Preview: for each heading and frame, the image on black, the sprite
// through its mask over a checked ground, and the trail over the image.
bool WritePreview(const std::string& path, const std::array<std::array<Frame, 4>, 2>& frames)
{
    constexpr int kScale = 3, kGap = 6;
    int cellW = kWidth * kScale + kGap, cellH = kHeight * kScale + kGap;
    int w = 3 * cellW, h = 8 * cellH;
    std::vector<uint8_t> rgb(size_t(w) * h * 3, 40);
    auto put = [&](int cx, int cy, int x, int y, std::array<uint8_t, 3> c) {
        for (int sy = 0; sy < kScale; ++sy)
            for (int sx = 0; sx < kScale; ++sx) {
                size_t at = (size_t(cy + y * kScale + sy) * w + cx + x * kScale + sx) * 3;
                rgb[at] = c[0];
                rgb[at + 1] = c[1];
                rgb[at + 2] = c[2];
            }
    };
    for (int hd = 0; hd < 2; ++hd)
        for (int f = 0; f < 4; ++f) {
            const Frame& fr = frames[hd][f];
            int cy = (hd * 4 + f) * cellH;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    auto c = kPalette[fr.image[y][x]];
                    put(0, cy, x, y, c);
                    std::array<uint8_t, 3> ground =
                        ((x / 8 + y / 8) % 2) ? std::array<uint8_t, 3>{70, 110, 160}
                                              : std::array<uint8_t, 3>{90, 140, 190};
                    put(cellW, cy, x, y, fr.mask[y][x] ? ground : c);
                    put(2 * cellW, cy, x, y,
                        fr.trail[y][x] ? std::array<uint8_t, 3>{0, 255, 255} : c);
                }
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, &rgb[size_t(y) * w * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <dib folder> [preview.png]\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    std::array<std::array<Frame, 4>, 2> frames{};
    for (int heading = 0; heading < 2; ++heading)
        for (int frame = 0; frame < 4; ++frame) {
            Frame& fr = frames[heading][frame];
            DrawFrame(fr, frame, heading);
            if (heading == 1) Mirror(fr);
            DrawTrail(fr, frame, heading);
            std::string suffix = "_h" + std::to_string(heading) + "_f" + std::to_string(frame) + ".dib";
            if (!WriteDib(dir + "/img" + suffix, fr.image) || !WriteDib(dir + "/mask" + suffix, fr.mask) ||
                !WriteDib(dir + "/trail" + suffix, fr.trail)) {
                std::fprintf(stderr, "cannot write the bitmaps into %s\n", dir.c_str());
                return 1;
            }
        }
    if (argc > 2 && !WritePreview(argv[2], frames)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
